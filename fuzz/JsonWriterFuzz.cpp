// Runs the input as a small program of property changes on two property
// sets, mirrors each change in a plain model, and checks after every step
// that the sets hold what the model says. At the end both sets, alone and
// nested in a record, are written as JSON, read back with jsoncpp in strict
// mode and compared with the model.
//
// Invariants: keys are stored only when they pass the name rule, string
// values only when they pass the string check (and both rules agree with
// ReferenceRules.h); a rejected string leaves the set as it was; SetObject
// on a property set stores nothing; the written text is strict JSON that
// gives back every key, string, list, integer and boolean unchanged and every
// double to 6 significant digits.
#include "FuzzCheck.h"
#include "InputReader.h"
#include "QuietLog.h"
#include "ReferenceRules.h"

#include "analytics/sdk/ObjectNode.h"
#include "analytics/sdk/PropertiesNode.h"
#include "analytics/sdk/PropertyValue.h"
#include "analytics/sdk/Validation.h"

#include <json/json.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Kind = utils::PropertyValue::Kind;

// A bound on the work one input can ask for.
constexpr size_t kMaxSteps = 256;
// The item count of a list step is its byte modulo 9, so a list has 0 to 8 items; a byte of 20
// gives 20 % 9 = 2 items.
constexpr size_t kMaxListItems = 8;

// One expected value. Only the fields of its kind are compared; a date-time keeps its seconds in
// integer and its milliseconds beside them.
struct Expected {
    Kind kind = Kind::kString;
    std::string text;
    std::vector<std::string> list;
    int64_t integer = 0;  // also the seconds of a date-time
    double number = 0.0;
    bool flag = false;
    int milliseconds = 0;
};

// A property set and its model. Both are keyed by the same key, so setting a key again replaces
// its model entry, as it should replace the stored value.
struct Subject {
    cv_analytics::PropertiesNode node;
    std::map<std::string, Expected> model;
};

// A step is picked by (code & 0x7F) % kStepCount, with 13 steps. Code 0x8E has the high bit set
// and so acts on the second set, and 14 % 13 = 1 picks kSetCString.
enum Step : uint8_t {
    kSetString,
    kSetCString,
    kSetRepeatedString,
    kSetInt,
    kSetInt64,
    kSetDouble,
    kSetBool,
    kSetDateTime,
    kSetList,
    kRemove,
    kMerge,
    kSetObject,
    kClear,
    kStepCount
};

// Bits are compared rather than values so that a stored NaN matches its expected NaN, which ==
// would never do, and so that -0.0 and 0.0 count as different.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The kind must match before any value is read.
bool Matches(const utils::PropertyValue& value, const Expected& expected) {
    if (value.GetKind() != expected.kind) return false;
    switch (expected.kind) {
        case Kind::kString: return value.GetString() == expected.text;
        case Kind::kInt: return value.GetInt() == expected.integer;
        case Kind::kNumber: return SameBits(value.GetNumber(), expected.number);
        case Kind::kBool: return value.GetBool() == expected.flag;
        case Kind::kList: return value.GetList() == expected.list;
        case Kind::kDateTime:
            return value.GetInt() == expected.integer && value.GetMilliseconds() == expected.milliseconds;
        case Kind::kObject: return false;  // a property set never holds one
    }
    return false;
}

// The counts are equal and every model key is found, so the set can hold no key beyond the model.
void CheckHoldsModel(const Subject& subject) {
    const auto& entries = subject.node.GetEntries();
    FUZZ_CHECK(entries.size() == subject.model.size(), "the set has as many entries as the model");
    for (const auto& [key, expected] : subject.model) {
        const utils::PropertyValue* value = subject.node.Find(key);
        FUZZ_CHECK(value != nullptr, "every model key is in the set");
        FUZZ_CHECK(Matches(*value, expected), "every value is the one last set");
    }
}

// The node's answer must agree with the reference rule. It also decides whether the set call is
// made at all.
bool AcceptKey(const std::string& key) {
    const bool accepted = cv_analytics::CheckName(key, "property name");
    FUZZ_CHECK(accepted == fuzz::IsVariableName(key), "CheckName follows the name rule");
    return accepted;
}

// The expected verdict is computed on the string the node actually receives. As a C string
// "ab\0cd" becomes "ab", and that is what the model stores.
void SetString(Subject& subject, const std::string& key, const std::string& value, bool asCString) {
    // The const char* form ends the value at its first NUL byte.
    const std::string stored = asCString ? std::string(value.c_str()) : value;
    const bool expected = stored.size() <= cv_analytics::kMaxStringPropertyBytes && fuzz::IsAcceptedText(stored);
    FUZZ_CHECK(cv_analytics::IsAcceptedUtf8(stored) == fuzz::IsAcceptedText(stored),
               "IsAcceptedUtf8 follows the string rule");
    const bool accepted = asCString ? subject.node.SetString(key, value.c_str()) : subject.node.SetString(key, value);
    FUZZ_CHECK(accepted == expected, "SetString accepts exactly the strings that pass the string check");
    if (accepted) {
        Expected entry;
        entry.kind = Kind::kString;
        entry.text = stored;
        subject.model[key] = entry;
    }
}

// Merge and Clear read no input. For keys the two sets share, the model expects the other set's
// values to replace the subject's.
void RunStep(Step step, fuzz::InputReader& input, Subject& subject, Subject& other) {
    if (step == kMerge) {
        subject.node.Merge(other.node);
        for (const auto& [key, entry] : other.model) subject.model[key] = entry;
        return;
    }
    if (step == kClear) {
        subject.node.Clear();
        subject.model.clear();
        return;
    }
    // The key's length is one byte, so a key has 0 to 255 bytes.
    const std::string key = input.SizedBytes(1);
    if (step == kRemove) {
        // map::erase returns 1 only when the model had the key, so Remove must report true exactly
        // then.
        FUZZ_CHECK(subject.node.Remove(key) == (subject.model.erase(key) == 1), "Remove finds the stored keys");
        return;
    }
    // The model is left alone, so the CheckHoldsModel call after this step proves that nothing was
    // stored.
    if (step == kSetObject) {
        cv_analytics::PropertiesNode nested;
        nested.SetBool("inner", true);
        subject.node.SetObject(key, nested);  // a property set ignores it
        return;
    }
    // The value's bytes below are read even when the key is refused. This keeps the meaning of the
    // following bytes the same whichever way the key is judged.
    const bool keyAccepted = AcceptKey(key);
    Expected entry;
    switch (step) {
        case kSetString:
        case kSetCString: {
            const std::string value = input.SizedBytes(2);
            if (keyAccepted) SetString(subject, key, value, step == kSetCString);
            return;
        }
        case kSetRepeatedString: {
            // Long values from a short input, for the length cap.
            const std::string piece = input.SizedBytes(1);
            // The piece is repeated 1 to 256 times. A 255-byte piece repeated 256 times gives
            // 65280 bytes from a 257-byte field.
            const size_t repeat = static_cast<size_t>(input.Byte()) + 1;
            std::string value;
            for (size_t i = 0; i < repeat; ++i) value += piece;
            if (keyAccepted) SetString(subject, key, value, false);
            return;
        }
        case kSetInt: {
            // Four bytes are narrowed through int32_t so that negative values occur; FF FF FF FF
            // gives -1.
            const auto value = static_cast<int>(static_cast<int32_t>(input.Unsigned(4)));
            entry.kind = Kind::kInt;
            entry.integer = value;
            if (keyAccepted) subject.node.SetNumber(key, value);
            break;
        }
        case kSetInt64: {
            const auto value = static_cast<int64_t>(input.Unsigned(8));
            entry.kind = Kind::kInt;
            entry.integer = value;
            if (keyAccepted) subject.node.SetNumber(key, value);
            break;
        }
        case kSetDouble: {
            // Raw bits, so NaN, infinities and subnormal numbers all reach SetNumber.
            const double value = input.Double();
            entry.kind = Kind::kNumber;
            entry.number = value;
            if (keyAccepted) subject.node.SetNumber(key, value);
            break;
        }
        case kSetBool: {
            const bool value = (input.Byte() & 1) != 0;
            entry.kind = Kind::kBool;
            entry.flag = value;
            if (keyAccepted) subject.node.SetBool(key, value);
            break;
        }
        case kSetDateTime: {
            entry.kind = Kind::kDateTime;
            entry.integer = static_cast<int64_t>(input.Unsigned(8));
            // Unsigned(2) gives up to 65535, and % 1000 keeps the milliseconds within 0 to 999.
            entry.milliseconds = static_cast<int>(input.Unsigned(2) % 1000);
            if (keyAccepted) subject.node.SetDateTime(key, entry.integer, entry.milliseconds);
            break;
        }
        case kSetList: {
            const size_t count = input.Byte() % (kMaxListItems + 1);
            entry.kind = Kind::kList;
            for (size_t i = 0; i < count; ++i) entry.list.push_back(input.SizedBytes(1));
            if (keyAccepted) subject.node.SetList(key, entry.list);
            break;
        }
        default:
            return;
    }
    // An accepted key replaces any earlier entry, whatever its kind.
    if (keyAccepted) subject.model[key] = entry;
}

// jsoncpp's strict mode also refuses duplicate keys and any text after the root value.
Json::Value ParseStrict(const std::string& text) {
    Json::CharReaderBuilder builder;
    Json::CharReaderBuilder::strictMode(&builder.settings_);
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    const bool parsed = reader->parse(text.data(), text.data() + text.size(), &root, &errors);
    // The error and the text are printed before the check aborts, so the crash log shows what
    // failed to parse.
    if (!parsed) std::fprintf(stderr, "jsoncpp: %s\ntext: %s\n", errors.c_str(), text.c_str());
    FUZZ_CHECK(parsed, "the written text is strict JSON");
    return root;
}

// The written form of a date-time ends with its 3-digit milliseconds.
bool EndsWithMilliseconds(const std::string& text, int milliseconds) {
    // The milliseconds are below 1000, so ".%03d" needs at most 5 bytes including the NUL; a value
    // of 7 gives ".007".
    char suffix[8];
    std::snprintf(suffix, sizeof suffix, ".%03d", milliseconds);
    const size_t length = std::strlen(suffix);
    // Something must come before the suffix, and the text must not begin with '.'.
    return text.size() > length && text.compare(text.size() - length, length, suffix) == 0 && text.front() != '.';
}

bool CloseEnough(double read, double written) {
    // 6 significant digits, and the spacing of subnormal numbers.
    const double tolerance = 1e-5 * std::fabs(written) + std::numeric_limits<double>::denorm_min();
    return std::fabs(read - written) <= tolerance;
}

// Equal sizes and every model key present mean the object has no extra members.
void CheckJsonHoldsModel(const Json::Value& object, const std::map<std::string, Expected>& model) {
    FUZZ_CHECK(object.isObject(), "a property set is written as an object");
    FUZZ_CHECK(object.size() == model.size(), "one member per entry");
    for (const auto& [key, expected] : model) {
        FUZZ_CHECK(object.isMember(key), "every key is written as it is");
        const Json::Value& member = object[key];
        switch (expected.kind) {
            case Kind::kString:
                FUZZ_CHECK(member.isString() && member.asString() == expected.text, "strings read back unchanged");
                break;
            case Kind::kInt:
                // isInt64 refuses fractions and values outside int64_t, so the integer must come
                // back exact.
                FUZZ_CHECK(member.isInt64() && member.asInt64() == expected.integer, "integers read back unchanged");
                break;
            case Kind::kNumber:
                if (!std::isfinite(expected.number)) {
                    FUZZ_CHECK(member.isNull(), "NaN and infinities are written as null");
                    break;
                }
                FUZZ_CHECK(member.isNumeric() && CloseEnough(member.asDouble(), expected.number),
                           "doubles read back to 6 significant digits");
                break;
            case Kind::kBool:
                FUZZ_CHECK(member.isBool() && member.asBool() == expected.flag, "booleans read back unchanged");
                break;
            case Kind::kList:
                FUZZ_CHECK(member.isArray() && member.size() == expected.list.size(), "lists keep their length");
                for (Json::ArrayIndex i = 0; i < member.size(); ++i)
                    FUZZ_CHECK(member[i].isString() && member[i].asString() == expected.list[i],
                               "list items read back unchanged");
                break;
            case Kind::kDateTime:
                // Only the milliseconds suffix is checked. The seconds part's format is not
                // compared here.
                FUZZ_CHECK(member.isString() && EndsWithMilliseconds(member.asString(), expected.milliseconds),
                           "date-times are strings ending with their milliseconds");
                break;
            case Kind::kObject:
                // The model never gets an object entry, so reaching this case means the model and
                // the written text disagree.
                FUZZ_CHECK(false, "a property set holds no object");
                break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLibraryLog();
    fuzz::InputReader input(data, size);
    Subject first;
    Subject second;
    // One input runs at most 256 steps, fewer when its bytes run out first.
    for (size_t step = 0; step < kMaxSteps && !input.AtEnd(); ++step) {
        // The high bit picks the set, the rest the step.
        const uint8_t code = input.Byte();
        Subject& subject = code & 0x80 ? second : first;
        Subject& other = code & 0x80 ? first : second;
        RunStep(static_cast<Step>((code & 0x7F) % kStepCount), input, subject, other);
        // Only the set acted on is checked. Merge changes only the subject, so the other set's
        // last check still holds.
        CheckHoldsModel(subject);
    }

    utils::ObjectNode record;
    record.SetValue("type", utils::PropertyValue::String("track"));
    record.SetObject("properties", first.node);
    record.SetObject("lib", second.node);
    // The whole record must parse strictly before its members are compared with the models.
    const Json::Value root = ParseStrict(record.ToJson());
    FUZZ_CHECK(root.isObject() && root.size() == 3, "the record keeps its three members");
    FUZZ_CHECK(root["type"] == Json::Value("track"), "the record's own string survives");
    CheckJsonHoldsModel(root["properties"], first.model);
    CheckJsonHoldsModel(root["lib"], second.model);
    // A set nested in a record is written as it is written alone.
    FUZZ_CHECK(ParseStrict(first.node.ToJson()) == root["properties"], "nesting keeps the text of a set");
    FUZZ_CHECK(ParseStrict(second.node.ToJson()) == root["lib"], "nesting keeps the text of a set");
    return 0;
}
