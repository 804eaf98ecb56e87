#pragma once
// The JSON layer in one include: values, the text reader, the writer and their error.
#include "json/src/error.h"
#include "json/src/reader.h"
#include "json/src/value.h"
#include "json/src/writer.h"
