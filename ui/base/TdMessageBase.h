#pragma once

#include "base/TfBase.h"

class QHBoxLayout;
class QLabel;

// The frame of the program's two message dialogs: a picture, the message text
// (simple HTML such as <br> and <b> is shown as such) and a row of buttons.
// Fixed size, on top of the program's other windows, centred on the screen.
class TdMessageBase : public TfBase
{
    Q_OBJECT
public:
    explicit TdMessageBase(QWidget* parent = nullptr);

    void SetMessage(const QString& caption, const QString& html);
    QString MessageText() const;

protected:
    // Where derived dialogs put their pictures and buttons.
    QHBoxLayout* PictureSlot() const { return m_pictureSlot; }
    QHBoxLayout* ButtonRow() const { return m_buttons; }
    void showEvent(QShowEvent* event) override;
    // The button that gets the keyboard focus when the dialog shows.
    virtual QWidget* FocusButton() const = 0;

private:
    QLabel* lbMessage = nullptr;
    QHBoxLayout* m_pictureSlot = nullptr;
    QHBoxLayout* m_buttons = nullptr;
};
