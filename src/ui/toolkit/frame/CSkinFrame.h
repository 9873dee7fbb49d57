#pragma once
// The base of the installer's windows: a skinned window described by the
// five construction parameters (where its skin comes from and which file
// it is), loaded from the program's skin archive, with the common window
// set-up (caption bits off, the skin's drop shadow) once the skin is in.
// The same class runs on the Win32 host and the headless one. Window
// thread only.
#include "ui/toolkit/archive/SkinFiles.h"
#include "ui/toolkit/shadow/ShadowSettings.h"
#include "ui/toolkit/window/SkinWindowBase.h"

#include <memory>
#include <string>

namespace toolkit {

// The skin is an archive held in a resource of the program.
constexpr int kSkinResourceArchive = 4;
// The resource that holds it (type "ZIPRES").
constexpr int kSkinArchiveResourceId = 147;
constexpr wchar_t kSkinArchiveResourceType[] = L"ZIPRES";

struct SkinFrameParams {
    int resourceType = kSkinResourceArchive;
    int resourceId = kSkinArchiveResourceId;
    std::wstring skinFolder;
    std::wstring skinFile;         // "MainWnd.xml"; letter case is ignored
    std::wstring windowClassName;  // the skin file without its extension
};

// The parameters every installer window uses: the archive resource, no
// skin folder, skinFile, and a class name made from skinFile.
SkinFrameParams InstallerWindowParams(std::wstring skinFile);

// How loading the skin went.
enum class SkinLoad {
    kLoaded,
    // The resource is missing, cannot be loaded or is empty: the window
    // stays empty and nothing is reported.
    kNoResource,
    // The skin file is missing or malformed: the caller reports
    // kSkinLoadFailedText and ends the process with exit code 1.
    kFailed,
};
constexpr wchar_t kSkinLoadFailedText[] = L"加载资源文件失败";
constexpr wchar_t kSkinLoadFailedTitle[] = L"Notavion";

class CSkinFrame : public SkinWindowBase {
public:
    explicit CSkinFrame(SkinFrameParams params);
    ~CSkinFrame() override;

    const std::wstring& GetSkinFolder() const { return m_Params.skinFolder; }
    const std::wstring& GetSkinFile() const { return m_Params.skinFile; }
    const std::wstring& GetWindowClassName() const { return m_Params.windowClassName; }
    int GetResourceType() const { return m_Params.resourceType; }
    int GetResourceID() const { return m_Params.resourceId; }

    // The window's creation steps after the host exists: sets the resource
    // folder (the program's folder + the skin folder) unless one is set,
    // sets up the process's memory archive from the resource (read once per
    // process), builds the tree from the skin file, then calls
    // OnWindowInit. A host must be attached. error says what failed.
    SkinLoad LoadFromResource(std::wstring* error = nullptr);

    // After the tree is built: the caption bits leave the window style and
    // the root's shadow attributes go to the host's shadow (or, on a host
    // without one, to ShadowSettingsApplied). Windows extend it with their
    // own set-up.
    virtual void OnWindowInit();

    // Whether the skin's archive holds name or a file exists at it under the
    // resource folder (false before the skin is loaded).
    bool SkinFileExists(std::wstring_view name) const { return m_Files && m_Files->Exists(name); }

    // The shadow settings the skin gave, on a host without a shadow window.
    const ShadowSettings& ShadowSettingsApplied() const { return m_ShadowSettings; }
    bool HasShadow() const { return m_HasShadow; }

    // Tests: forget the resource folder (where skin files are read from
    // disk when the archive lacks them, set by the first window), as at
    // process start.
    static void ResetResourceFolderForTests();

private:
    SkinFrameParams m_Params;
    std::unique_ptr<SkinFiles> m_Files;
    ShadowSettings m_ShadowSettings;
    bool m_HasShadow = false;
};

}  // namespace toolkit
