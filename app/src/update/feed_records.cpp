/*
 * Ties the feed structs' members to their JSON keys, so that read_text can fill the envelope first
 * and, from its signed text, the release with its packages.
 */
#include "app/src/update/feed_records.h"

#include "quelvarine/src/gen/api/codec.h"

namespace app {

using quelvarine::records::field;
using quelvarine::records::Presence;

QV_RECORD(FeedSignature, field<&FeedSignature::keyid>("keyid"), field<&FeedSignature::sig>("sig"));
// The key "signed" is a C++ keyword, hence the member's other name. Without "signatures" the list
// is empty, and the feed fails at verification instead of parsing.
QV_RECORD(FeedEnvelope, field<&FeedEnvelope::signed_text>("signed"),
          field<&FeedEnvelope::signatures>("signatures", Presence::Defaulted));
QV_RECORD(SignedPackage, field<&SignedPackage::os>("os"), field<&SignedPackage::arch>("arch"),
          field<&SignedPackage::kind>("kind"), field<&SignedPackage::name>("name"),
          field<&SignedPackage::url>("url"), field<&SignedPackage::sha256>("sha256"),
          field<&SignedPackage::size>("size"));
QV_RECORD(SignedRelease, field<&SignedRelease::product>("product"),
          field<&SignedRelease::version>("version"), field<&SignedRelease::notes>("notes"),
          field<&SignedRelease::page>("page"), field<&SignedRelease::files>("files"));

}  // namespace app
