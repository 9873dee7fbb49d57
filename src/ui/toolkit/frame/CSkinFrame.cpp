/*
 * Loads a frame's skin and prepares its window. A resource folder shared by the whole process is
 * fixed by the first load. For archive skins the shared archive is requested from the program's
 * resource. A SkinFiles lookup over the archive and that folder becomes the file loader, and the
 * skin file read through it builds the tree. LoadFromResource needs an attached host for its
 * resize and set-up, and OnWindowInit is its final step.
 */
#include "ui/toolkit/frame/CSkinFrame.h"

#include "platform/FileSystem.h"
#include "platform/Resources.h"
#include "ui/toolkit/archive/SharedSkinArchive.h"
#include "ui/toolkit/shadow/ShadowAttributes.h"
#include "utils/Path.h"

namespace toolkit {
namespace {

// A function-local static, so every frame in the process sees the same string; only the first
// LoadFromResource fills it, and tests clear it through ResetResourceFolderForTests.
std::wstring& ProcessResourceFolder() {
    static std::wstring folder;
    return folder;
}

}  // namespace

// The class name is the file name cut at its last dot: "MainWnd.xml" gives "MainWnd", "a.b.xml"
// gives "a.b", a name without a dot is kept whole; the other fields keep their defaults.
SkinFrameParams InstallerWindowParams(std::wstring skinFile) {
    SkinFrameParams params;
    const size_t dot = skinFile.rfind(L'.');
    params.windowClassName = dot == std::wstring::npos ? skinFile : skinFile.substr(0, dot);
    params.skinFile = std::move(skinFile);
    return params;
}

CSkinFrame::CSkinFrame(SkinFrameParams params) : m_Params(std::move(params)) {}

CSkinFrame::~CSkinFrame() = default;

void CSkinFrame::ResetResourceFolderForTests() { ProcessResourceFolder().clear(); }

SkinLoad CSkinFrame::LoadFromResource(std::wstring* error) {
    std::wstring& folder = ProcessResourceFolder();
    // Set at most once per process: the module's folder joined with this frame's skinFolder,
    // ending in a separator; later frames reuse it even if their skinFolder differs.
    if (folder.empty()) {
        folder = Utils::WithTrailingSeparator(
            Utils::JoinPath(platform::RemoveFileSpec(platform::GetModulePath()), m_Params.skinFolder));
    }
    const SkinArchive* archive = nullptr;
    if (m_Params.resourceType == kSkinResourceArchive) {
        const int id = m_Params.resourceId;
        // The loader lambda captures the id by value; success is judged by IsSet afterwards, not
        // by the returned pointer. For any other resource type archive stays null and files come
        // from the folder alone.
        archive = SharedSkinArchive::FromResource(
            [id] { return platform::LoadModuleResource(kSkinArchiveResourceType, id); });
        if (!SharedSkinArchive::IsSet()) {
            if (error) *error = L"the program has no skin resource";
            return SkinLoad::kNoResource;
        }
    }
    // The installed loader holds a raw pointer to this SkinFiles, so m_Files must stay alive and
    // unreplaced for as long as that loader is in use; both are set together here.
    m_Files = std::make_unique<SkinFiles>(archive, folder);
    const SkinFiles* files = m_Files.get();
    SetFileLoader([files](std::wstring_view name) { return files->Load(name); });
    const auto xml = files->Load(m_Params.skinFile);
    if (!xml) {
        if (error) *error = L"the skin has no " + m_Params.skinFile;
        return SkinLoad::kFailed;
    }
    if (!LoadSkin(xml->data(), xml->size(), error)) return SkinLoad::kFailed;
    // Without a host the resize is skipped, and OnWindowInit returns at once.
    if (Host()) Host()->ResizeClient(InitialSize());
    OnWindowInit();
    return SkinLoad::kLoaded;
}

void CSkinFrame::OnWindowInit() {
    if (!Host()) return;
    Host()->RemoveCaptionStyle();
    // CustomAttribute is read through this getter by the shadow code, so attribute names are
    // resolved against the tree just built.
    const AttributeGetter attribute = [this](std::wstring_view name) { return CustomAttribute(name); };
    // A host shadow window takes the settings directly; otherwise they are kept in
    // m_ShadowSettings for ShadowSettingsApplied, and m_HasShadow records the result either way.
    if (ShadowAttributeTarget* shadow = Host()->Shadow()) {
        m_HasShadow = ApplyShadowAttributes(attribute, *shadow);
    } else {
        m_HasShadow = ApplyShadowAttributes(attribute, m_ShadowSettings);
    }
}

}  // namespace toolkit
