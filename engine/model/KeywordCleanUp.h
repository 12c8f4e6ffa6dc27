#pragma once

class TDBClass;

// The keyword clean-up a project's load runs on its file: keyword rows
// without text, result rows (main_results, result_index) whose keyword is
// gone and, where keywords are told apart without regard to case, every
// later copy of a keyword that differs only in case, each with its rows.
//
// Set-based: each statement removes every row of its kind at once, all in
// one transaction, so ten thousand keywords cost a handful of statements and
// a statement that fails rolls the whole clean-up back (the project still
// opens; the next load tries again).
void CleanUpKeywords(TDBClass& db, bool withCaseCopies);
