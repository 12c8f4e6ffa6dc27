#pragma once

#include <QLabel>

// A page's status line. It never widens its page: it asks for little room,
// shows its text on one line cut off with "..." where the page is too
// narrow, and shows the whole text (every line of it) as its tool tip while
// anything is cut off. A long failure list thus never pushes a page's
// buttons out of the window.
class TStatusLabel : public QLabel
{
    Q_OBJECT

public:
    explicit TStatusLabel(const QString& text = QString(), QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The first `named` of `items` and a count of the rest, as a status
    // names what failed: "a, b, c and 7 more".
    static QString NamedAndCounted(const QStringList& items, int named = 3,
                                   const QString& separator = QStringLiteral(", "));

    // The text as one line: line breaks become "; ".
    QString OneLine() const;
    // True when the last paint had to cut the line.
    bool IsCut() const { return m_cut; }
    // Asks for room for the whole text, for a line with room to spare beside
    // a stretch: the text is then cut only where the line is too short.
    void SetAsksForWholeText(bool whole);
    // The tool tip of a cut or multi-line text: the whole text, wrapped to a
    // readable width rather than one line wider than the screen.
    QString WholeTextTip() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Room for the whole text on one line.
    QSize FullSize() const;

    bool m_cut = false;
    bool m_asksForWholeText = false;
};
