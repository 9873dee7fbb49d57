// Hands the input to the location reply parser as a reply, with every field
// of the location filled beforehand.
//
// Invariants: the parser neither crashes nor throws (its caller is the
// location worker thread); a reply without "country" is refused; a reply
// with it is accepted exactly when jsoncpp's default reader, which the
// contract names, reads it as an object; a refused reply changes no field;
// after an accepted one the string members "ip", "country", "country_code",
// "province" and "city" are in their fields and every other field keeps its
// old value.
#include "FuzzCheck.h"

#include "analytics/sdk/LocationTime.h"

#include <json/json.h>

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

namespace {

const cv_analytics::CvLocation kBefore{"ip-before", "country-before", "code-before", "province-before",
                                       "city-before"};

bool SameLocation(const cv_analytics::CvLocation& a, const cv_analytics::CvLocation& b) {
    return a.ip == b.ip && a.country == b.country && a.countryCode == b.countryCode && a.province == b.province &&
           a.city == b.city;
}

void CheckField(const Json::Value& root, const char* name, const std::string& field, const std::string& before) {
    const bool stringMember = root.isMember(name) && root[name].isString();
    FUZZ_CHECK(field == (stringMember ? root[name].asString() : before),
               "a string member fills its field, anything else leaves it");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string reply(reinterpret_cast<const char*>(data), size);
    cv_analytics::CvLocation location = kBefore;
    bool accepted = false;
    try {
        accepted = cv_analytics::CvLocationTime::ParseReply(reply, location);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "ParseReply threw: %s\n", error.what());
        FUZZ_CHECK(false, "ParseReply throws nothing: its caller is a worker thread without a handler");
    }
    const bool mentionsCountry = reply.find("country") != std::string::npos;
    FUZZ_CHECK(mentionsCountry || !accepted, "a reply without \"country\" is refused");
    if (!accepted) FUZZ_CHECK(SameLocation(location, kBefore), "a refused reply changes no field");
    if (!mentionsCountry) return 0;

    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    bool isObject = false;
    try {
        isObject = reader->parse(reply.data(), reply.data() + reply.size(), &root, &errors) && root.isObject();
    } catch (const std::exception&) {
        // Too deeply nested for the reader: not an object it can give back.
    }
    FUZZ_CHECK(accepted == isObject, "a reply that mentions \"country\" is accepted exactly when it is an object");
    if (!accepted) return 0;
    CheckField(root, "ip", location.ip, kBefore.ip);
    CheckField(root, "country", location.country, kBefore.country);
    CheckField(root, "country_code", location.countryCode, kBefore.countryCode);
    CheckField(root, "province", location.province, kBefore.province);
    CheckField(root, "city", location.city, kBefore.city);
    return 0;
}
