#pragma once

#include <QLabel>

// A text that acts as a link: hand cursor, underlined while the mouse is
// over it, and a click signal carrying its tag.
class TLinkLabel : public QLabel
{
    Q_OBJECT
public:
    TLinkLabel(const QString& text, int tag, QWidget* parent = nullptr);
    int Tag() const { return m_tag; }

signals:
    void clicked(int tag);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void SetUnderline(bool on);
    int m_tag;
};
