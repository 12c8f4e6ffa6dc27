#!/usr/bin/perl
# Checks the test sources for a wait that does not use the one hang-guard
# limit (tests/support/HangGuard.h): Qt's QTRY_ macros, or a wait whose timeout
# is left to its default (Qt's 5 s, QProcess's 30 s, forever for a thread) or
# given as a fixed number. A run of the tests cannot show such a wait until a
# loaded machine makes it fail.
#
# With --helpers it also lists the helpers that check on their own (a QVERIFY
# or an ASSERT_ in their own body) called as a plain statement, so that the
# test runs on after the helper failed, instead of through QV_CHECKED(...) /
# ASSERT_NO_FATAL_FAILURE(...) or followed by a look at whether the test
# failed. Calls on an object are matched by the helper's name alone.
#
# Comments and string literals are left out, so a comment that names a macro
# is no finding. Prints each finding as file:line and exits 1 when there is
# one. Only perl itself is needed (no module), as on every Debian.
#
# Usage: perl scripts/check-test-waits.pl [--helpers] [TESTS_DIR]
use strict;
use warnings;

my $withHelpers = @ARGV && $ARGV[0] eq '--helpers' ? shift : 0;
my $root = shift // 'tests';
$root =~ s{/+$}{};

my @files;
sub collect
{
    my ($dir) = @_;
    opendir(my $dh, $dir) or die "cannot read $dir: $!\n";
    for my $entry (sort readdir $dh) {
        next if $entry =~ /^\./;
        my $path = "$dir/$entry";
        if (-d $path) {
            collect($path);
        } elsif ($entry =~ /\.(?:cpp|h)$/) {
            push @files, $path;
        }
    }
    closedir $dh;
}
collect($root);

# The source with comments blanked and literals emptied, newlines kept so that
# offsets still give line numbers.
sub code_of
{
    my ($text) = @_;
    $text =~ s{
        ( R"([^(\s"]*)\(.*?\)\2" )           # raw string
      | ( "(?:\\.|[^"\\\n])*" )              # string
      | ( (?<![\w'])'(?:\\.|[^'\\\n])+' )    # character (not a digit separator)
      | ( //[^\n]* )                         # line comment
      | ( /\*.*?\*/ )                        # block comment
    }{
        my $all = $&;
        (my $lines = $all) =~ s/[^\n]//g;
        (defined $1 || defined $3 || defined $4) ? '""' . $lines : ' ' . $lines
    }gsex;
    return $text;
}

# A parenthesised list and a braced block, balanced.
my $parens = qr/(?<p>\((?:[^()]++|(?&p))*\))/;
my $braces = qr/(?<b>\{(?:[^{}]++|(?&b))*\})/;

# The top-level arguments of "(...)".
sub arguments
{
    my ($list) = @_;
    my $inner = substr($list, 1, -1);
    return () if $inner =~ /^\s*$/;
    my @args;
    my ($depth, $start) = (0, 0);
    for my $i (0 .. length($inner) - 1) {
        my $c = substr($inner, $i, 1);
        if ($c =~ /[(\[{<]/) {
            # '<' is only a bracket in a template; a comparison stays flat.
            $depth++ unless $c eq '<';
        } elsif ($c =~ /[)\]}]/) {
            $depth--;
        } elsif ($c eq ',' && $depth == 0) {
            push @args, substr($inner, $start, $i - $start);
            $start = $i + 1;
        }
    }
    push @args, substr($inner, $start);
    s/^\s+|\s+$//g for @args;
    return @args;
}

# A timeout written as a fixed figure: 5000, 5'000, 2 * 1000, 5s,
# std::chrono::seconds(5), QDeadlineTimer(5000). Zero is a look, not a wait.
sub fixed
{
    my ($arg) = @_;
    $arg =~ s/\b(?:std::)?(?:chrono::)?(?:milliseconds|seconds|minutes|QDeadlineTimer)\s*\((.*)\)$/$1/s;
    return $arg =~ /^[\d'.\s*+\-\/()]+(?:ms|s|min)?$/ && $arg =~ /[1-9]/;
}

# Waits: the pattern of the call, the position of its timeout among the
# arguments, and whether leaving the timeout out leaves it to a default other
# than the limit.
my @waits = (
    [qr/\bqWaitForWindow(?:Exposed|Active)/, 1, 1],
    [qr/\bqWaitFor(?=\s*\()/,                1, 1],
    # QSignalSpy, QThread, futures: a member wait.
    [qr/(?:\b\w+\s*)?(?:\.|->)\s*wait(?=\s*\()/, 0, 1],
    [qr/(?:\b\w+\s*)?(?:\.|->)\s*waitFor(?:Finished|Started|ReadyRead|BytesWritten|Connected|Disconnected|NewConnection|Encrypted)(?=\s*\()/, 0, 1],
    # The tests' own waits take the limit unless told otherwise.
    [qr/\bWaitUntil(?=\s*\()/,                        1, 0],
    [qr/\bwaitFor(?:InFlight|Requests)(?=\s*\()/,     1, 0],
);

my $qtChecks   = qr/\b(?:QVERIFY2?|QCOMPARE|QFAIL|QSKIP|QV_TRY_\w+|QV_CHECKED|QTRY_\w+)\s*\(/;
my $gtestChecks = qr/\b(?:ASSERT_\w+|FAIL|GTEST_SKIP|GTEST_FAIL)\s*\(/;
my $notNames = qr/^(?:if|for|while|switch|catch|return|sizeof|decltype|static_assert|Q_\w+|TEST\w*|TYPED_TEST\w*)$/;

my (%code, %includes, %helpers);
for my $file (@files) {
    open(my $fh, '<', $file) or die "cannot read $file: $!\n";
    local $/;
    my $text = <$fh>;
    close $fh;
    $includes{$file} = [$text =~ /^\s*#\s*include\s+"([^"]+)"/mg];
    $code{$file} = code_of($text);
}

# The helpers a file defines that check on their own: functions and named
# lambdas whose own body (lambdas within it left out) holds a check that
# returns from the helper when it fails.
for my $file (@files) {
    my $code = $code{$file};
    my %mine;
    while ($code =~ /\b(\w+)\s*$parens\s*(?:const\s*)?(?:noexcept\s*)?(?:override\s*)?(?:final\s*)?(?=\{)$braces/g) {
        my ($name, $body) = ($1, $+{b});
        pos($code) = $-[0] + length($name) + 1;
        next if $name =~ $notNames;
        $mine{$name} = 1 if checks($body);
    }
    while ($code =~ /\b(?:auto|std::function<[^;{}]*>)\s+(\w+)\s*=\s*\[[^\]]*\]\s*(?:$parens)?\s*(?:mutable\s*)?(?:->\s*[\w:<>]+\s*)?(?=\{)$braces/g) {
        my ($name, $body) = ($1, $+{b});
        pos($code) = $-[0] + 1;
        $mine{$name} = 1 if checks($body);
    }
    $helpers{$file} = \%mine;
}

sub checks
{
    my ($body) = @_;
    my $own = substr($body, 1, -1);
    # A lambda's checks return from the lambda, not from the helper.
    1 while $own =~ s/\]\s*(?:\([^(){}]*\))?\s*(?:mutable\s*)?(?:->\s*[\w:<>]+\s*)?\{(?:[^{}]++|(?&b))*\}(?(DEFINE)(?<b>\{(?:[^{}]++|(?&b))*\}))/] ;/s;
    return $own =~ $qtChecks || $own =~ $gtestChecks;
}

# The helpers a file sees: its own and those of the test headers it includes.
sub visible
{
    my ($file, $seen) = @_;
    return () if $seen->{$file}++;
    my %all = %{$helpers{$file}};
    (my $dir = $file) =~ s{/[^/]+$}{};
    for my $name (@{$includes{$file}}) {
        for my $candidate ("$dir/$name", grep { m{/\Q$name\E$} } @files) {
            next unless exists $code{$candidate};
            %all = (%all, visible($candidate, $seen));
            last;
        }
    }
    return %all;
}

my %findings; # file => [[line, text]]
sub found
{
    my ($file, $code, $offset, $text) = @_;
    push @{$findings{$file}}, [line_at($code, $offset), $text];
}

sub line_at
{
    my ($code, $offset) = @_;
    return 1 + (() = substr($code, 0, $offset) =~ /\n/g);
}

for my $file (@files) {
    my $code = $code{$file};
    while ($code =~ /\bQTRY_\w+\s*\(/g) {
        my ($start, $macro) = ($-[0], $&);
        $macro =~ s/\s*\($//;
        found($file, $code, $start, "Qt's own wait $macro instead of the QV_ one");
    }
    for my $wait (@waits) {
        my ($pattern, $at, $defaultBypasses) = @$wait;
        while ($code =~ /($pattern)\s*$parens/g) {
            my ($call, $list, $start) = ($1, $+{p}, $-[0]);
            pos($code) = $start + length($call);
            my @args = arguments($list);
            my $why = @args <= $at ? ($defaultBypasses ? 'no timeout' : undef)
                    : fixed($args[$at]) ? "a fixed timeout ($args[$at])" : undef;
            next unless $why;
            (my $shown = "$call$list") =~ s/\s+/ /g;
            found($file, $code, $start, "$why: $shown");
        }
    }

    next unless $withHelpers;
    my %helper = visible($file, {});
    next unless %helper;
    my $names = join('|', map { quotemeta } sort keys %helper);
    # A statement that is nothing but the call, not followed by a look at
    # whether the test failed.
    while ($code =~ /(?:^|[;{}]|\belse\b)\s*\K(?:[\w\]\[]+\s*(?:\.|->)\s*)*($names)\s*$parens\s*;(?!\s*if\s*\(\s*(?:QTest::currentTestFailed|(?:::)?(?:testing::)?(?:Test::)?HasFatalFailure)\s*\(\s*\)\s*\))/mg) {
        my ($name, $start) = ($1, $-[0]);
        pos($code) = $start + length($name);
        found($file, $code, $start, "$name checks on its own and is called unchecked");
    }
}

my $count = 0;
for my $file (sort keys %findings) {
    for my $finding (sort { $a->[0] <=> $b->[0] } @{$findings{$file}}) {
        print "$file:$finding->[0]: $finding->[1]\n";
        ++$count;
    }
}
if ($count) {
    print "$count finding(s): every wait of a test uses HangGuard::LimitMs() (QV_TRY_VERIFY, QV_TRY_COMPARE, ...)"
        . ($withHelpers ? ", every checking helper is called through QV_CHECKED(...) / ASSERT_NO_FATAL_FAILURE(...)" : '')
        . "\n";
    exit 1;
}
print "every wait of the " . scalar(@files) . " test sources uses the one limit\n";
exit 0;
