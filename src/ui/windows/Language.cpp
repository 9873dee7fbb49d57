#include "ui/windows/Language.h"

#include "ui/toolkit/archive/SharedSkinArchive.h"
#include "ui/toolkit/archive/SkinArchive.h"
#include "ui/toolkit/skin/TextTable.h"
#include "utils/Text.h"

#include <json/json.h>

#include <array>
#include <memory>
#include <vector>

namespace Language {
namespace {

constexpr std::array<const wchar_t*, kLanguageCount> kCodes = {
    L"en-US", L"zh-CN", L"zh-TW", L"id-ID", L"tr-TR", L"de-DE", L"fr-FR",
    L"es-ES", L"pt-PT", L"ja-JP", L"ko-KR", L"pl-PL", L"nl-NL", L"it-IT",
};

// Spanish of every region the system names.
constexpr std::array<uint16_t, 20> kSpanishIds = {
    0x40A, 0x80A, 0xC0A, 0x100A, 0x140A, 0x180A, 0x1C0A, 0x200A, 0x240A, 0x280A,
    0x2C0A, 0x300A, 0x340A, 0x380A, 0x3C0A, 0x400A, 0x440A, 0x480A, 0x4C0A, 0x500A,
};

int ChooseIndex(int index, const std::wstring& code) {
    if (code.empty()) return index >= 0 && index < kLanguageCount ? index : 0;
    const std::string narrow = Utils::WideToAnsi(code);
    for (int i = 0; i < kLanguageCount; ++i)
        if (Utils::WideToAnsi(kCodes[static_cast<size_t>(i)]) == narrow) return i;
    return index;
}

// The entry's id, when it is a number that fits an int.
std::optional<int> EntryId(const Json::Value& entry) {
    const Json::Value& id = entry["id"];
    if (!id.isNumeric() || !id.isConvertibleTo(Json::intValue)) return std::nullopt;
    return id.asInt();
}

}  // namespace

std::wstring CodeAt(int index) {
    return index >= 0 && index < kLanguageCount ? std::wstring(kCodes[static_cast<size_t>(index)]) : std::wstring();
}

const wchar_t* SystemFaceAt(int index) {
    // Windows' own interface faces for each script: Latin (with Turkish and
    // Polish), traditional Chinese, Japanese, Korean.
    static constexpr std::array<const wchar_t*, kLanguageCount> kFaces = {
        L"Segoe UI", L"", L"Microsoft JhengHei", L"Segoe UI", L"Segoe UI", L"Segoe UI", L"Segoe UI",
        L"Segoe UI", L"Segoe UI", L"Yu Gothic UI", L"Malgun Gothic", L"Segoe UI", L"Segoe UI", L"Segoe UI",
    };
    return index >= 0 && index < kLanguageCount ? kFaces[static_cast<size_t>(index)] : L"";
}

int CodeIndex(std::wstring_view code) {
    for (int i = 0; i < kLanguageCount; ++i)
        if (code == kCodes[static_cast<size_t>(i)]) return i;
    return -1;
}

int SystemLanguageIndex(uint16_t languageId) {
    switch (languageId) {
        case 0x409: return 0;
        // Chinese: simplified for China and Singapore, traditional for
        // Taiwan, Hong Kong and Macau. The product's own language must not
        // fall to English on the systems of most of its users.
        case 0x804:
        case 0x1004: return 1;
        case 0x404:
        case 0xC04:
        case 0x1404: return 2;
        case 0x421: return 3;
        case 0x41F: return 4;
        case 0x407: return 5;
        case 0x40C: return 6;
        case 0x416:
        case 0x816: return 8;  // Portuguese of Brazil and of Portugal
        case 0x411: return 9;
        case 0x412: return 10;
        case 0x415: return 11;
        case 0x413:
        case 0x813: return 12;
        case 0x410: return 13;
        default: break;
    }
    for (const uint16_t spanish : kSpanishIds)
        if (languageId == spanish) return 7;
    return 0;
}

int LoadLanguageFrom(const SkinArchive* archive, int index, const std::wstring& code) {
    if (!archive) return 0;
    const auto bytes = archive->Load(kLanguageFileName, kMaxLanguageFileBytes);
    if (!bytes || bytes->empty()) return 0;

    const int chosen = ChooseIndex(index, code);
    const std::string member = Utils::WideToUtf8(CodeAt(chosen));

    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    const char* begin = reinterpret_cast<const char*>(bytes->data());
    bool parsed = false;
    try {
        parsed = reader->parse(begin, begin + bytes->size(), &root, &errors);
    } catch (const std::exception&) {
        // Nesting past the reader's limit.
        parsed = false;
    }
    if (!parsed || !(root.isArray() || root.isObject())) return chosen;

    for (const Json::Value& item : root) {
        if (!item.isObject()) continue;
        const std::optional<int> id = EntryId(item);
        if (!id) continue;
        // A missing or non-text member of the language gives an empty text.
        const Json::Value& text = member.empty() ? Json::Value::nullSingleton() : item[member];
        toolkit::SetInterfaceText(std::to_wstring(*id), text.isString() ? Utils::Utf8ToWide(text.asString()) : L"");
    }
    const std::wstring* face = toolkit::FindInterfaceText(std::to_wstring(kFontFaceTextId));
    toolkit::SetInterfaceFontFace(face && !face->empty() ? *face : std::wstring(SystemFaceAt(chosen)));
    return chosen;
}

}  // namespace Language

int LoadLanguage(int index, const std::wstring& code) {
    return Language::LoadLanguageFrom(toolkit::SharedSkinArchive::Get(), index, code);
}

std::optional<std::wstring> GetInterfaceText(int id) {
    if (const std::wstring* text = toolkit::FindInterfaceText(std::to_wstring(id))) return *text;
    return std::nullopt;
}
