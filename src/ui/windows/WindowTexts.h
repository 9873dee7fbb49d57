#pragma once
// The texts the main window and its dialogs show from code rather than
// from the skin: each has its id in "language.json" and a built-in text in
// the skin's own language (Chinese), shown when the interface text table
// has no text for the id (no language file, or an empty entry), so that a
// skin without a language file looks as it always did.
#include "ui/toolkit/access/Accessible.h"

#include <string>

namespace WindowTexts {

struct Text {
    int id;
    const wchar_t* builtIn;
};

inline constexpr Text kLowSpace{104, L"磁盘空间不足，请选择其他安装位置"};
inline constexpr Text kFolderChooserTitle{112, L"选择一个文件夹"};
inline constexpr Text kProgressStart{120, L"正在安装中:0%，请稍候..."};
// The progress label's formats: one integer, the percentage.
inline constexpr Text kProgressSoon{121, L"正在安装中:%d%%，请稍候..."};
inline constexpr Text kProgressPatient{122, L"正在安装中:%d%%，请耐心等待..."};
inline constexpr Text kTipCaption{150, L"温馨提示"};
inline constexpr Text kProductRunning{151, L"安装程序检测到Notavion\r\n正在运行，请退出程序后再安装"};
inline constexpr Text kPoorNetwork{152, L"当前网络环境较差，请在网络通畅时进行安装"};
inline constexpr Text kInvalidPath{153, L"无效路径"};
inline constexpr Text kInstallFailed{154, L"安装失败"};
inline constexpr Text kMessageCaption{155, L"消息"};
// The title every dialog window carries (the task switcher shows it).
inline constexpr Text kDialogTitle{200, L"消息框"};
// The default actions, as a screen reader names them.
inline constexpr Text kActionPress{160, L"按下"};
inline constexpr Text kActionCheck{161, L"选中"};
inline constexpr Text kActionUncheck{162, L"取消选中"};
inline constexpr Text kActionOpen{163, L"打开"};
inline constexpr Text kActionClose{164, L"关闭"};
inline constexpr Text kActionJump{165, L"跳转"};

// The chosen language's text for text's id, or its built-in text.
std::wstring Get(const Text& text);

// The chosen language's text for text's id, or empty: for a caller that
// checks the text before using it (the progress formats).
std::wstring FromLanguage(const Text& text);

// The name of a default action in the chosen language (the toolkit's
// action namer).
std::wstring ActionName(toolkit::access::Action action);


}  // namespace WindowTexts
