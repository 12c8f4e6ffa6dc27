#pragma once

#include <QString>

// The program's message routines. Modal; main thread only. Texts may hold
// simple HTML ("<br>", "<b>"). The caption is "Quorvane" unless given.
void ShowMessageDialog(const QString& caption, const QString& text, int kind);
void ShowGeneralMessage(const QString& caption, const QString& text);
void ShowInfoMessage(const QString& text);
void ShowInfoMessageCaption(const QString& caption, const QString& text);
void ShowStopMessage(const QString& text);
void ShowStopMessageCaption(const QString& caption, const QString& text);
// True when the answer is Yes; closing the dialog otherwise answers false.
bool AskQuestion(const QString& text);
bool AskQuestionCaption(const QString& caption, const QString& text);

// A message's own text followed by why it happened ("Reason: could not
// connect"), the reason escaped, as it comes from outside; the text alone
// when there is no reason.
QString WithReason(const QString& text, const QString& reason);

inline const QString kProductCaption = QStringLiteral("Quorvane");
