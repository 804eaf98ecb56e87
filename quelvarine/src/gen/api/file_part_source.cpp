#include "quelvarine/src/gen/api/file_part_source.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine {

QV_RECORD(FilePartSourceText, field<&FilePartSourceText::value>("value"),
          field<&FilePartSourceText::start>("start"), field<&FilePartSourceText::end>("end"));

QV_RECORD(RangeStart, field<&RangeStart::line>("line"), field<&RangeStart::character>("character"));

QV_RECORD(Range, field<&Range::start>("start"), field<&Range::end>("end"));

QV_RECORD(FileSource, field<&FileSource::text>("text"), field<&FileSource::path>("path"));

QV_RECORD(SymbolSource, field<&SymbolSource::text>("text"), field<&SymbolSource::path>("path"),
          field<&SymbolSource::range>("range"), field<&SymbolSource::name>("name"),
          field<&SymbolSource::kind>("kind"));

QV_RECORD(ResourceSource, field<&ResourceSource::text>("text"),
          field<&ResourceSource::client_name>("clientName"), field<&ResourceSource::uri>("uri"));

QV_TAGGED_UNION(FilePartSource, "type", variant<FileSource>("file"),
                variant<SymbolSource>("symbol"), variant<ResourceSource>("resource"));

}  // namespace quelvarine
