#pragma once

#include <QMetaType>

// The nine checks of a page for a phrase and the score they give (1 to 9).
struct TPageScore
{
    bool DensityAboveMin = false;
    bool DensityOk = false;
    bool EnoughWords = false;
    bool PhraseInFirst50 = false;
    bool PhraseInH1 = false;
    bool PhraseInMetaDescription = false;
    bool PhraseInMetaKeywords = false;
    bool PhraseInTitle = false;
    bool TitleShort = false;
    qint32 Score = 0;
    double Percentage = 0; // Score / 9 x 100; 0 until the score is computed
};

Q_DECLARE_METATYPE(TPageScore)
