// A window whose skin is not in the program's archive reads its files from
// the resource folder on disk: the program's folder, then the skin folder.
#include "ui/toolkit/frame/CSkinFrame.h"
#include "ui/host/headless/HeadlessHost.h"

#include "platform/FileSystem.h"
#include "platform/Thread.h"
#include "utils/Path.h"
#include "utils/SystemInfo.h"
#include "utils/Text.h"

#include <gtest/gtest.h>

#include <string>

namespace toolkit {
namespace {

// A skin folder beside the test program, gone with the object.
class SkinBesideTheProgram {
public:
    SkinBesideTheProgram()
        : m_Name(L"disk-skin-" + std::to_wstring(platform::CurrentProcessId())),
          m_Folder(Utils::JoinPath(platform::RemoveFileSpec(platform::GetModulePath()), m_Name)) {
        EXPECT_TRUE(Utils::CreateDirectories(Utils::JoinPath(m_Folder, L"res")));
        std::string image;
        EXPECT_TRUE(platform::ReadWholeFile(Utils::Utf8ToWide(NOTAVION_TEST_SKIN_SOURCES "/full/res/check_sel.png"), image));
        EXPECT_TRUE(platform::WriteWholeFile(Image(), image));
        // The skin names its image as the product's skins do, with '\'.
        EXPECT_TRUE(platform::WriteWholeFile(
            Skin(), R"(<Window size="40,30"><VerticalLayout name="root" bkimage="res\check_sel.png"/></Window>)"));
    }
    ~SkinBesideTheProgram() {
        platform::DeleteOneFile(Image());
        platform::DeleteOneFile(Skin());
        platform::RemoveOneDirectory(Utils::JoinPath(m_Folder, L"res"));
        platform::RemoveOneDirectory(m_Folder);
        CSkinFrame::ResetResourceFolderForTests();
    }
    SkinBesideTheProgram(const SkinBesideTheProgram&) = delete;
    SkinBesideTheProgram& operator=(const SkinBesideTheProgram&) = delete;

    const std::wstring& Name() const { return m_Name; }
    const std::wstring& Folder() const { return m_Folder; }
    std::wstring Skin() const { return Utils::JoinPath(m_Folder, L"Disk.xml"); }
    std::wstring Image() const { return Utils::JoinPath(Utils::JoinPath(m_Folder, L"res"), L"check_sel.png"); }

private:
    std::wstring m_Name;
    std::wstring m_Folder;
};

TEST(SkinFrameOnDisk, ReadsTheSkinAndItsImagesFromTheProgramsFolder) {
    const SkinBesideTheProgram skin;
    CSkinFrame::ResetResourceFolderForTests();
    SkinFrameParams params;
    params.resourceType = 0;  // no archive: the disk only
    params.skinFolder = skin.Name();
    params.skinFile = L"Disk.xml";
    CSkinFrame frame(params);
    host::HeadlessHost host(frame);
    std::wstring error;
    ASSERT_EQ(frame.LoadFromResource(&error), SkinLoad::kLoaded) << Utils::WideToUtf8(error);
    EXPECT_TRUE(frame.SkinFileExists(L"res\\check_sel.png"));
    EXPECT_FALSE(frame.SkinFileExists(L"res\\missing.png"));
    // The image is drawn: no longer the empty window's transparent black.
    EXPECT_NE(host.Render().At(20, 15), 0u);
}

}  // namespace
}  // namespace toolkit
