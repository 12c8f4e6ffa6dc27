#include "base/TfBase.h"

#include "base/Pictures.h"

TfBase::TfBase(QWidget* parent)
    : QDialog(parent)
{
}

void TfBase::ApplyBase(QWidget& window)
{
    window.setWindowIcon(Pictures::AppIcon());
}

void TfBase::FormCreate()
{
    ApplyBase(*this);
}
