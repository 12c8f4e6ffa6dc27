/*
 * Declares the sitemap dialog, whose three getters carry the user's choices to the caller once
 * Import has checked the address and accepted the dialog.
 */
#pragma once

#include "base/TfBase.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Asks for the address of an XML sitemap and how to import it.
class TdXmlSitemapImport : public TfBase
{
    Q_OBJECT
public:
    static const QString ExampleAddress;

    explicit TdXmlSitemapImport(QWidget* parent = nullptr);

    QString Sitemap() const;
    bool DeleteExisting() const;
    bool ScanMetaKeywords() const;

protected:
    // Watches the address field for mouse clicks and the Enter key.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Import();

    QLabel* lbLocation = nullptr;
    QLabel* lbInstructions = nullptr;
    QLineEdit* edSitemap = nullptr;
    QCheckBox* cbDeleteExisting = nullptr;
    QCheckBox* cbScanMetaKeywords = nullptr;
    QPushButton* btnImportFromSitemap = nullptr;
    QPushButton* btnCancel = nullptr;
};
