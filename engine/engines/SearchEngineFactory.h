#pragma once

#include "engines/SearchEngine.h"

#include <memory>

// The adapter of an engine (by its stored id), ready for its inputs. The
// Google location (by name) matters only for Google. Null for an id no
// adapter answers to (such as 255 from an unknown engine name).
std::unique_ptr<TSearchEngine> CreateSearchEngine(int engineId, const QString& googleLocation = QString());
