// Run at configure time against the Qt at hand (cmake/QvSharedTexts.cmake):
// builds SharedTexts' block way and checks the copy on write of Qt's array
// pointer that it relies on. Exits 0 when every check holds.

#include "util/SharedTexts.cpp"

#include <cstdio>

namespace {

int failures = 0;

void Check(bool holds, const char* what)
{
    if (!holds) {
        std::printf("does not hold: %s\n", what);
        ++failures;
    }
}

void TextsBeginInsideTheBlockAndShareIt()
{
    SharedTexts block;
    block.Add("alpha");
    block.Add("beta");
    block.Add("caf\xc3\xa9");
    QString alpha = block.Text(0);
    QString beta = block.Text(1);
    Check(alpha == u"alpha" && beta == u"beta" && block.Text(2) == QString::fromUtf8("caf\xc3\xa9"), "texts read back");
    Check(alpha.utf16()[alpha.size()] == 0, "a text ends in a zero");
    Check(alpha.data_ptr().d_ptr() == beta.data_ptr().d_ptr(), "texts share one block");
    Check(alpha.data_ptr().isShared(), "a text in the block is seen as shared");
    Check(beta.constData() - alpha.constData() == 6, "a text begins where it was added");
    const QChar* before = alpha.constData();
    alpha[0] = QLatin1Char('A');
    Check(alpha.constData() != before && !alpha.data_ptr().isShared(), "a change is made on a copy of its own");
    Check(alpha == u"Alpha" && beta == u"beta" && block.Text(0) == u"alpha", "a change leaves the block alone");
    beta.append(QStringLiteral(" and more text than the gap before the next one"));
    Check(block.Text(2) == QString::fromUtf8("caf\xc3\xa9"), "growing a text leaves the next one alone");
}

// The block moves as it grows and goes with the list: texts handed out
// before keep the old block to themselves, and the last of them grows in it.
void KeptTextsOutliveTheBlock()
{
    QString first;
    QString last;
    {
        SharedTexts texts;
        texts.Reserve(2, 8);
        texts.Add("first");
        texts.Add("last");
        first = texts.Text(0);
        last = texts.Text(1);
        while (texts.Count() < 2000)
            texts.Add("moves the block");
        Check(texts.Text(0) == u"first" && texts.Text(1999) == u"moves the block", "the block grows");
    }
    Check(first == u"first" && last == u"last", "texts outlive the block");
    first = QString();
    last.append(QString(300, QLatin1Char('x')));
    last.prepend(QStringLiteral(">>"));
    Check(last.size() == 306 && last.startsWith(u">>lastx") && last.endsWith(u"xxx"), "the last text grows at both ends");
}

} // namespace

int main()
{
    TextsBeginInsideTheBlockAndShareIt();
    KeptTextsOutliveTheBlock();
    return failures == 0 ? 0 : 1;
}
