#pragma once

// The embedded template texts (generated from resources/db/*.sql).
struct DbTemplateText
{
    const char* name;
    const char* sql;
};

extern const DbTemplateText kDbTemplateTexts[];
extern const int kDbTemplateCount;
