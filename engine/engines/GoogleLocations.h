#pragma once

#include <QString>
#include <QStringList>

#include <array>

// The Google search countries: location name, domain ending of the country's
// Google web host, and the country parameter added to ad requests. Projects,
// settings and windows store a location by its name, never by its row.
struct TGoogleLocation
{
    const char* Name;
    const char* Suffix;
    const char* Parameter;
};

inline constexpr int GoogleLocationCount = 38;
inline constexpr int GoogleDefaultLocation = 36; // "United States"

// "Denmark" really carries "&gl=da".
inline constexpr std::array<TGoogleLocation, GoogleLocationCount> GoogleLocations{{
    {"Argentina", "com.ar", "&gl=ar"},
    {"Australia", "com.au", "&gl=au"},
    {"Belgium", "be", "&gl=be"},
    {"Brazil", "com.br", "&gl=br"},
    {"Canada", "ca", "&gl=ca"},
    {"Chile", "cl", "&gl=cl"},
    {"China", "cn", "&gl=cn"},
    {"Colombia", "com.co", "&gl=co"},
    {"Denmark", "dk", "&gl=da"},
    {"Estonia", "ee", "&gl=ee"},
    {"Finland", "fi", "&gl=fi"},
    {"France", "fr", "&gl=fr"},
    {"Germany", "de", "&gl=de"},
    {"Greece", "gr", "&gl=gr"},
    {"India", "co.in", "&gl=in"},
    {"Indonesia", "co.id", "&gl=id"},
    {"Ireland", "ie", "&gl=ie"},
    {"Italy", "it", "&gl=it"},
    {"Japan", "co.jp", "&gl=jp"},
    {"Luxembourg", "lu", "&gl=lu"},
    {"Malaysia", "com.my", "&gl=my"},
    {"Mexico", "com.mx", "&gl=mx"},
    {"Netherlands", "nl", "&gl=nl"},
    {"New Zealand", "co.nz", "&gl=nz"},
    {"Norway", "no", "&gl=no"},
    {"Philippines", "com.ph", "&gl=ph"},
    {"Poland", "pl", "&gl=pl"},
    {"Portugal", "com.pt", "&gl=pt"},
    {"Romania", "ro", "&gl=ro"},
    {"Singapore", "com.sg", "&gl=sg"},
    {"Slovenija", "si", "&gl=si"},
    {"South Africa", "co.za", "&gl=za"},
    {"Spain", "es", "&gl=es"},
    {"Sweden", "se", "&gl=se"},
    {"Turkey", "com.tr", "&gl=tr"},
    {"United Kingdom", "co.uk", "&gl=uk"},
    {"United States", "com", "&gl=us"},
    {"Venezuela", "co.ve", "&gl=ve"},
}};

// The location names in table order (for lists the user picks from).
QStringList GoogleLocationNames();
