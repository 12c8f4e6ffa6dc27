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
# failed. A free helper is matched by its name; a member of a test class
# (a fixture, a page holder) only where it is that member: called bare within
# its class (a TEST_F body counts as its fixture's) or on an object whose
# declaration names the class or one derived from it. A method of the same
# name on anything else (QAction::trigger beside a trigger helper) is no
# finding, and neither is a call on an object whose declaration is not found.
#
# Comments and string literals are left out, so a comment that names a macro
# is no finding. Prints each finding as file:line and exits 1 when there is
# one. Only perl itself is needed (no module), as on every Debian.
#
# Usage: perl scripts/check-test-waits.pl [--helpers] [TESTS_DIR]
# (the test command's test_waits_use_the_limit runs it with --helpers)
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

my (%code, %includes, %helpers, %scopes, %bases);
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
# returns from the helper when it fails. A helper defined in a class (in its
# body or as Class::name) belongs to that class; the others are free. The
# scopes are the stretches of a file that belong to a class: its body and its
# members defined outside it.
for my $file (@files) {
    my $code = $code{$file};
    my (%mine, @scopes);
    while ($code =~ /\b(?:struct|class)\s+(\w+)([^;{}()]*?)(?=\{)$braces/g) {
        my ($class, $head) = ($1, $2);
        push @scopes, [$-[0], $+[0], $class];
        pos($code) = $-[0] + 1;
        push @{$bases{$class}}, $head =~ /(\w+)\s*(?:<[^{}]*>\s*)?(?=,|$)/g if $head =~ s/^[^:]*://;
    }
    # A GoogleTest test is a member of a class made from its fixture.
    while ($code =~ /\b(?:TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\s*\(\s*(\w+)\s*,[^()]*\)\s*(?=\{)$braces/g) {
        push @scopes, [$-[0], $+[0], $1];
    }
    while ($code =~ /\b(\w+)\s*$parens\s*(?:const\s*)?(?:noexcept\s*)?(?:override\s*)?(?:final\s*)?(?=\{)$braces/g) {
        my ($name, $start, $end, $body) = ($1, $-[0], $+[0], $+{b});
        pos($code) = $start + length($name) + 1;
        next if $name =~ $notNames;
        my ($qualifier) = substr($code, 0, $start) =~ /\b(\w+)\s*::\s*~?$/;
        my ($around) = innermost(\@scopes, $start);
        my $owner = $qualifier // ($around ? $around->[2] : undef);
        push @scopes, [$start, $end, $qualifier] if $qualifier;
        next unless checks($body);
        if ($owner) {
            $mine{$name}{owners}{$owner} = 1;
        } else {
            $mine{$name}{free} = 1;
        }
    }
    while ($code =~ /\b(?:auto|std::function<[^;{}]*>)\s+(\w+)\s*=\s*\[[^\]]*\]\s*(?:$parens)?\s*(?:mutable\s*)?(?:->\s*[\w:<>]+\s*)?(?=\{)$braces/g) {
        my ($name, $body) = ($1, $+{b});
        pos($code) = $-[0] + 1;
        $mine{$name}{free} = 1 if checks($body);
    }
    $helpers{$file} = \%mine;
    $scopes{$file} = \@scopes;
}

# The scopes around an offset, the innermost first.
sub innermost
{
    my ($scopes, $offset) = @_;
    return sort { $b->[0] <=> $a->[0] } grep { $_->[0] < $offset && $offset < $_->[1] } @$scopes;
}

# Classes with the classes they derive from, as far as the tests define them.
sub lineage
{
    my (@all, %seen);
    my @todo = @_;
    while (@todo) {
        my $class = shift @todo;
        next if $seen{$class}++;
        push @all, $class;
        push @todo, @{$bases{$class} // []};
    }
    return @all;
}

sub checks
{
    my ($body) = @_;
    my $own = substr($body, 1, -1);
    # A lambda's checks return from the lambda, not from the helper.
    1 while $own =~ s/\]\s*(?:\([^(){}]*\))?\s*(?:mutable\s*)?(?:->\s*[\w:<>]+\s*)?\{(?:[^{}]++|(?&b))*\}(?(DEFINE)(?<b>\{(?:[^{}]++|(?&b))*\}))/] ;/s;
    return $own =~ $qtChecks || $own =~ $gtestChecks;
}

# The files a file sees: itself and the test headers it includes.
sub visible
{
    my ($file, $seen) = @_;
    return () if $seen->{$file}++;
    my @all = ($file);
    (my $dir = $file) =~ s{/[^/]+$}{};
    for my $name (@{$includes{$file}}) {
        for my $candidate ("$dir/$name", grep { m{/\Q$name\E$} } @files) {
            next unless exists $code{$candidate};
            push @all, visible($candidate, $seen);
            last;
        }
    }
    return @all;
}

# The names in the declaration of a variable or member: its type, or for an
# auto its initializer (new T, std::make_unique<T>, T{...}). The declaration
# nearest before the offset in the file, else the first one after it, else
# the first one in a header the file sees.
my $notTypes = qr/^(?:return|delete|else|throw|case|co_return|co_yield|goto|new)$/;
sub declared_names
{
    my ($name, $file, $offset, @seen) = @_;
    my ($before, $after);
    for my $in (@seen) {
        my $code = $code{$in};
        while ($code =~ /(?:^|[;{}(,:])\s*((?:const\s+)?[\w:]+(?:\s*<[^;{}()]*>)?(?:\s*[*&]+\s*|\s+))\Q$name\E\b\s*([;={(\[,)])/mg) {
            my ($type, $at, $end, $next) = ($1, $-[1], $+[0], $2);
            (my $word = $type) =~ s/^const\s+|[\s*&]+$//g;
            next if $word =~ $notTypes;
            if ($word eq 'auto') {
                next unless $next eq '=';
                ($type) = substr($code, $end) =~ /^([^;]*)/;
            }
            my $names = [$type =~ /(\w+)/g];
            if ($in eq $file && $at < $offset) {
                $before = $names;
            } else {
                $after //= $names;
            }
        }
        last if $before;
    }
    return @{$before // $after // []};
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
    my @seen = visible($file, {});
    my %helper;
    for my $in (@seen) {
        for my $name (keys %{$helpers{$in}}) {
            my $h = $helpers{$in}{$name};
            $helper{$name}{free} ||= $h->{free};
            $helper{$name}{owners}{$_} = 1 for keys %{$h->{owners} // {}};
        }
    }
    next unless %helper;
    my $names = join('|', map { quotemeta } sort keys %helper);
    # A statement that is nothing but the call, not followed by a look at
    # whether the test failed.
    while ($code =~ /(?:^|[;{}]|\belse\b)\s*\K((?:[\w\]\[]+\s*(?:\.|->)\s*)*)($names)\s*(?:<[^;(){}<>]*>\s*)?$parens\s*;(?!\s*if\s*\(\s*(?:QTest::currentTestFailed|(?:::)?(?:testing::)?(?:Test::)?HasFatalFailure)\s*\(\s*\)\s*\))/mg) {
        my ($chain, $name, $start) = ($1, $2, $-[0]);
        pos($code) = $start + length($chain) + length($name);
        my %owners = %{$helper{$name}{owners} // {}};
        my $calls;
        if ($chain eq '') {
            # A free helper, or a member called from within its own class.
            $calls = $helper{$name}{free}
                || grep { $owners{$_} } lineage(map { $_->[2] } innermost($scopes{$file}, $start));
        } else {
            # A member called on an object whose declared type is its class.
            my ($object) = $chain =~ /(\w+)(?:\s*\[[^\]]*\])*\s*(?:\.|->)\s*$/;
            my @types = !defined $object ? ()
                      : $object eq 'this' ? map { $_->[2] } innermost($scopes{$file}, $start)
                      : declared_names($object, $file, $start, @seen);
            $calls = grep { $owners{$_} } lineage(@types);
        }
        found($file, $code, $start, "$name checks on its own and is called unchecked") if $calls;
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
print "every wait of the " . scalar(@files) . " test sources uses the one limit"
    . ($withHelpers ? ", every checking helper is called checked" : '') . "\n";
exit 0;
