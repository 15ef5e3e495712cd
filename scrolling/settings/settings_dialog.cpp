// The settings dialog: the general options, the profile list with its
// buttons, the tabs over the three pages, and OK, Apply and Cancel.
#include "scrolling/settings/settings_dialog.h"

#include <commctrl.h>

#include <cstring>
#include <initializer_list>

#include "framework/object/application.h"
#include "framework/app/autostart_shortcut.h"
#include "framework/app/dialog_setup.h"
#include "framework/app/help.h"
#include "framework/app/message_box.h"
#include "framework/text/text_table.h"
#include "framework/ui/product_info.h"
#include "framework/util/dialog_fields.h"
#include "scrolling/engine/win32_platform.h"
#include "scrolling/options/options_file.h"
#include "scrolling/settings/profile_dialog.h"
#include "scrolling/settings/res/settings_ids.h"
#include "scrolling/settings/settings_state.h"

namespace {

// The main program's callbacks, copied in by SetSettingsHost; each is checked for null before use,
// so a host left at its defaults makes the dialog skip the hooks, the tray icon, the main window
// and the switch.
SettingsHost gHost;
// State shared with the page procedures through Settings(): the dialog, its pages, the selected
// profile, the current tab and the ready flag. The ready flag is set last in OnInitDialog and
// cleared first on close.
SettingsState gState;
// Snapshot of gOpt taken once in OnInitDialog; Apply leaves it as it is, so Cancel after Apply
// still returns to the options from before the dialog opened.
Options gOptionsCopy;  // 3 MB: static storage, never the stack
ProfileDialogRunner gRunner = &RunProfileDialog;

// The enable hot key is always unregistered under this one id before the id is registered again,
// so a new key replaces the old one rather than adding a second.
constexpr int kHotKeyId = 1;
constexpr int kWindowsVista = 6;
constexpr std::uint32_t kHotKeyErrorText = 5011;
constexpr std::uint32_t kHotKeyErrorFlags = 0x11;
// Tab i takes its caption from GetText(100, i), so the three captions are entries 0 to 2 under
// this id.
constexpr int kFirstTabTextId = 100;
constexpr char kHelpFile[] = "Veltrano.chm";

// Entry i is the template and procedure of tab i, so the order must match the tab captions and
// ShowTab's index.
const int kPageResources[kSettingsPageCount] = {IDD_SCROLL_PAGE, IDD_WHEEL_PAGE, IDD_BUTTON_PAGE};
const DLGPROC kPageProcs[kSettingsPageCount] = {&ScrollPageDlgProc, &WheelPageDlgProc, &ButtonPageDlgProc};

const char* ProductName() noexcept {
  // Text 0, entry 0 is the product name; an empty string stands in when there is none, so the
  // version line and message box titles never get null.
  const char* name = GetText(0, 0);
  return name != nullptr ? name : "";
}

// Null when the host gives no main window; RegisterHotKey and UnregisterHotKey then act on the
// calling thread's own hot keys.
HWND MainWindowOfHost() noexcept { return gHost.mainWindow != nullptr ? gHost.mainWindow() : nullptr; }

void SwitchProgram(bool disabled) noexcept {
  if (gHost.setProgramDisabled != nullptr) gHost.setProgramDisabled(disabled);
}

bool RegisterProgramHotKey(std::int32_t value) noexcept {
  // Only the low 16 bits count: the high byte goes to RegisterHotKey as modifiers and the low byte
  // as the key, so 0x0677 registers modifiers 0x06 with key 0x77. Zero means no key and counts as
  // success without registering anything.
  const auto v = static_cast<std::uint32_t>(value) & 0xFFFFu;
  return v == 0 || RegisterHotKey(MainWindowOfHost(), kHotKeyId, (v >> 8) & 0xFFu, v & 0xFFu) != FALSE;
}

void ShowTab(int tab) noexcept {
  for (int i = 0; i < kSettingsPageCount; ++i) {
    // SW_SHOWNA shows the chosen page without activating it, so the focus stays where it was;
    // every other page is hidden.
    if (gState.pages[i] != nullptr) ShowWindow(gState.pages[i], i == tab ? SW_SHOWNA : SW_HIDE);
  }
}

// Pages over a tab control take the tab's themed background where the
// system draws themes; elsewhere (or without the library) they stay plain.
void UseTabBackground(HWND page) noexcept {
  using EnableTextureFunction = HRESULT(WINAPI*)(HWND, DWORD);
  constexpr DWORD kEnableTab = 6;  // ETDT_ENABLETAB
  // Resolved once per run; the function is looked up by name, so the program still runs where the
  // library or its export is absent.
  static const auto enable = [] {
    const HMODULE theme = LoadLibraryA("uxtheme.dll");
    return theme != nullptr ? reinterpret_cast<EnableTextureFunction>(
                                  reinterpret_cast<void*>(GetProcAddress(theme, "EnableThemeDialogTexture")))
                            : nullptr;
  }();
  if (enable != nullptr) (void)enable(page, kEnableTab);
}

void CreatePages(HWND dialog) noexcept {
  // A placeholder control in the template marks where the pages go: its screen rectangle is mapped
  // to dialog coordinates and the control is destroyed. Without it the pages land at the dialog's
  // top-left corner.
  const HWND place = GetDlgItem(dialog, IDC_SET_PAGE_PLACE);
  RECT r{};
  if (place != nullptr) {
    GetWindowRect(place, &r);
    MapWindowPoints(HWND_DESKTOP, dialog, reinterpret_cast<POINT*>(&r), 2);
    DestroyWindow(place);
  }
  // Each page goes just above the tab control, so that it is drawn over it
  // and its controls follow the tab in the Tab order.
  const HWND tabs = GetDlgItem(dialog, IDC_SET_TABS);
  const HWND above = tabs != nullptr ? GetWindow(tabs, GW_HWNDPREV) : nullptr;
  for (int i = 0; i < kSettingsPageCount; ++i) {
    // Each page is a modeless child dialog of the settings dialog, so destroying the dialog
    // destroys the pages with it.
    const HWND page =
        CreateDialogParamA(gApp.ResourceInstance(), MAKEINTRESOURCEA(kPageResources[i]), dialog, kPageProcs[i], 0);
    if (page == nullptr) continue;
    UseTabBackground(page);
    SetWindowPos(page, above != nullptr ? above : HWND_TOP, r.left, r.top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  }
  // gState.tab has already been brought into range by InitTabs, which OnInitDialog runs first.
  ShowTab(gState.tab);
}

void InitTabs(HWND dialog, HFONT font) noexcept {
  const HWND tabs = GetDlgItem(dialog, IDC_SET_TABS);
  SendMessageA(tabs, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  SendMessageA(tabs, TCM_SETPADDING, 0, MAKELPARAM(4, 3));
  for (int i = 0; i < kSettingsPageCount; ++i) {
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    const char* text = GetText(kFirstTabTextId, static_cast<unsigned>(i));
    item.pszText = const_cast<char*>(text != nullptr ? text : "");
    SendMessageA(tabs, TCM_INSERTITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
  }
  // The tab chosen last time survives between openings; an index out of range falls back to the
  // first tab before it is selected.
  if (gState.tab < 0 || gState.tab >= kSettingsPageCount) gState.tab = 0;
  SendMessageA(tabs, TCM_SETCURSEL, static_cast<WPARAM>(gState.tab), 0);
}

void SetInfoFont(HWND dialog, HFONT font) noexcept {
  for (const int id : {IDC_SET_VERSION, IDC_SET_INFO2}) {
    SendDlgItemMessageA(dialog, id, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  }
}

void OnInitDialog(HWND dialog) noexcept {
  gState.dialog = dialog;
  gState.hotKeyChanged = false;
  // Taken before any control is filled, so the snapshot holds the options as they were when the
  // dialog opened.
  std::memcpy(&gOptionsCopy, &gOpt, sizeof(Options));
  const HFONT font = PrepareDialog(dialog);
  if (const HICON icon = LoadIconA(gApp.ResourceInstance(), MAKEINTRESOURCEA(1))) {
    SetClassLongPtrA(dialog, GCLP_HICONSM, reinterpret_cast<LONG_PTR>(icon));
  }
  SetDlgItemTextFormat(dialog, IDC_SET_VERSION, "%s V%d.%d.%d", ProductName(), static_cast<int>(gApp.versionMajor),
                       static_cast<int>(gApp.versionMinor), static_cast<int>(gApp.versionBuild));
  SetInfoFont(dialog, font);
  CheckDlgButton(dialog, IDC_SET_AUTOSTART, gOpt.bAutoStart != 0 ? BST_CHECKED : BST_UNCHECKED);
  // The box shows the inverse of bDisabled.
  CheckDlgButton(dialog, IDC_SET_ENABLED, gOpt.bDisabled == 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dialog, IDC_SET_TRAYICON, gOpt.bTrayIcon != 0 ? BST_CHECKED : BST_UNCHECKED);
  CHotKeyEdit& hotKey = HotKeyEdits().enable;
  hotKey.AttachHotKeyEdit(GetDlgItem(dialog, IDC_SET_HOTKEY));
  // Only the low 16 bits go into the edit, the same part that RegisterProgramHotKey uses.
  hotKey.SetHotKey(static_cast<std::uint16_t>(gOpt.iHotKeyEnable & 0xFFFF));
  InitTabs(dialog, font);
  CreatePages(dialog);
  FillProfileList();
  // The curve preview is subclassed; the previous procedure is kept in gState so CurvePreviewProc
  // can pass messages on, and it is dropped at WM_NCDESTROY.
  if (const HWND curve = GetDlgItem(gState.pages[static_cast<int>(SettingsPage::Wheel)], IDC_WHL_CURVE)) {
    gState.curvePreviousProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(curve, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CurvePreviewProc)));
  }
  // The focus is set here, which is why WM_INITDIALOG returns FALSE.
  SetFocus(GetDlgItem(dialog, IDC_SET_PROFILE_LIST));
  EnginePlatformInstance().SetSettingsDialog(dialog);
  // Set last, so a speed report arriving while the dialog is still being built is ignored by
  // OnWheelSpeed.
  gState.ready = true;
}

// Ends the modeless dialog; the pages go with it.
void CloseDialog(HWND dialog) noexcept {
  // The state is cleared before DestroyWindow, so the WM_DESTROY handler finds gState.dialog
  // already null and leaves it.
  gState.ready = false;
  gState.dialog = nullptr;
  EnginePlatformInstance().SetSettingsDialog(nullptr);
  DestroyWindow(dialog);
}

// OK and Apply; false when the hot key could not be set (nothing is saved).
bool ApplySettings(HWND dialog) noexcept {
  gOpt.bAutoStart = IsDlgButtonChecked(dialog, IDC_SET_AUTOSTART) == BST_CHECKED ? 1 : 0;
  gOpt.bTrayIcon = IsDlgButtonChecked(dialog, IDC_SET_TRAYICON) == BST_CHECKED ? 1 : 0;
  // The autostart shortcut is written only on systems older than kWindowsVista, and only when the
  // box differs from the snapshot.
  if (gApp.osVersion < kWindowsVista && gOpt.bAutoStart != gOptionsCopy.bAutoStart) {
    (void)SetAutostartShortcut(gOpt.bAutoStart != 0, "-MINIMIZE", 1, nullptr, nullptr);
  }
  if (gHost.updateTrayIcon != nullptr) gHost.updateTrayIcon(gOpt.bTrayIcon != 0);
  const std::uint16_t value = HotKeyEdits().enable.GetHotKey();
  // The current key is released first, so registering the same combination again under the same id
  // succeeds.
  UnregisterHotKey(MainWindowOfHost(), kHotKeyId);
  if (!RegisterProgramHotKey(value)) {
    // The old key stays in force: a key that another program holds must not
    // leave the user without one.
    (void)RegisterProgramHotKey(gOpt.iHotKeyEnable);
    (void)ShowMessageBox(gApp, dialog, ProductName(), "%s", kHotKeyErrorFlags, IDC_SET_HOTKEY,
                         GetText(kHotKeyErrorText, 0));
    // Returning before hotKeyChanged is set and before the save keeps iHotKeyEnable and the
    // options file as they were; the tray icon and autostart changes above are already made.
    return false;
  }
  // Tells Cancel that the registered key differs from the snapshot's. Example: opened with 0,
  // applied 0x0677; Cancel compares 0x0677 with the restored 0, unregisters, and
  // RegisterProgramHotKey(0) registers nothing.
  if (value != (gOpt.iHotKeyEnable & 0xFFFF)) gState.hotKeyChanged = true;
  gOpt.iHotKeyEnable = value;
  if (gHost.installHooks != nullptr) (void)gHost.installHooks(true);
  // The user's own action: a save that does not land is told at once.
  (void)SaveOptions(SaveOccasion::kUserAction);
  return true;
}

void CancelSettings(HWND dialog) noexcept {
  // Both are read before the snapshot overwrites gOpt: the hot key to know whether a registration
  // must be dropped, the switch so that SwitchProgram starts from the state now in force.
  const std::int32_t appliedHotKey = gOpt.iHotKeyEnable;
  // The switch puts the "Enabled" state of before in force: it has to see
  // the state it switches from.
  const std::uint8_t switchedOff = gOpt.bDisabled;
  std::memcpy(&gOpt, &gOptionsCopy, sizeof(Options));
  gOpt.bDisabled = switchedOff;
  // The restored profiles count as a change, which the tests see as a new ProfilesGeneration.
  NoteProfilesChanged();
  if (gState.hotKeyChanged && appliedHotKey != gOpt.iHotKeyEnable) {
    UnregisterHotKey(MainWindowOfHost(), kHotKeyId);
    (void)RegisterProgramHotKey(gOpt.iHotKeyEnable);
  }
  gState.hotKeyChanged = false;
  if (gHost.updateTrayIcon != nullptr) gHost.updateTrayIcon(gOpt.bTrayIcon != 0);
  // The dialog is closed before the hooks are installed and the switch runs, so
  // SettingsDialogWindow() is already null when they act.
  CloseDialog(dialog);
  if (gHost.installHooks != nullptr) (void)gHost.installHooks(true);
  SwitchProgram(gOptionsCopy.bDisabled != 0);
}

void EditProfile(HWND dialog, bool copy) noexcept {
  // The list is full: neither New nor Copy runs the profile dialog.
  if (gOpt.iNumPar >= kMaxProfiles) return;
  Profile scratch;
  if (copy) {
    const Profile* source = SelectedProfile();
    if (source == nullptr) return;
    // The copy starts with all of the selected profile's settings; the runner edits the copy,
    // never the source.
    scratch = *source;
  } else {
    SetProfileDefaults(scratch);
  }
  // Any answer but IDOK leaves gOpt untouched, since only scratch went to the runner.
  if (gRunner(dialog, scratch) != IDOK) return;
  // Inserted at the selected index, so the new profile goes above the selected one; the list is
  // refilled only when InsertProfile succeeds.
  if (InsertProfile(gOpt, gState.selected, scratch)) FillProfileList();
}

void OnListCommand(HWND dialog, UINT code) noexcept {
  const int item = static_cast<int>(SendDlgItemMessageA(dialog, IDC_SET_PROFILE_LIST, LB_GETCURSEL, 0, 0));
  if (code == LBN_SELCHANGE) {
    gState.selected = item;
    // A click below the last row or a stale index falls back to the first profile and moves the
    // list's selection with it.
    if (item < 0 || item >= gOpt.iNumPar) {
      gState.selected = 0;
      SendDlgItemMessageA(dialog, IDC_SET_PROFILE_LIST, LB_SETCURSEL, 0, 0);
    }
    ShowPages();
    EnableListButtons();
  } else if (code == LBN_DBLCLK && item >= 0 && item < gOpt.iNumPar) {
    // A double click hands the stored profile itself to the runner, so its edits land in gOpt
    // directly.
    const INT_PTR result = gRunner(dialog, gOpt.Par[item]);
    // Noted whatever the runner answers; only IDOK refills the list with the new name.
    NoteProfilesChanged();
    if (result == IDOK) FillProfileList();
  }
}

void OnCommand(HWND dialog, int id, UINT code) noexcept {
  switch (id) {
    case IDOK:
    case IDC_SET_APPLY:
      // Apply keeps the dialog open; OK closes it only when the hot key could be set, so a refused
      // key leaves the dialog open.
      if (ApplySettings(dialog) && id == IDOK) CloseDialog(dialog);
      break;
    case IDCANCEL: CancelSettings(dialog); break;
    case IDC_SET_QUIT:
      // Quit goes through OK first, so the settings are applied and saved before the quit message
      // is posted; the quit is posted even when OK kept the dialog open.
      SendMessageA(dialog, WM_COMMAND, IDOK, 0);
      PostQuitMessage(0);
      break;
    case IDC_SET_ABOUT:
      (void)ShowProductInfo(dialog, 0);
      break;
    case IDC_SET_HELP: (void)ShowHelpTopic(kHelpFile, nullptr); break;
    case IDC_SET_NEW: EditProfile(dialog, false); break;
    case IDC_SET_COPY: EditProfile(dialog, true); break;
    case IDC_SET_DELETE:
      if (DeleteProfile(gOpt, gState.selected)) FillProfileList();
      break;
    case IDC_SET_UP:
      if (MoveProfileUp(gOpt, gState.selected)) FillProfileList();
      break;
    case IDC_SET_DOWN:
      if (MoveProfileDown(gOpt, gState.selected)) FillProfileList();
      break;
    case IDC_SET_PROFILE_LIST: OnListCommand(dialog, code); break;
    case IDC_SET_ENABLED:
      // The box switches the program at once rather than at Apply, through the host's switch.
      if (code == BN_CLICKED) SwitchProgram(IsDlgButtonChecked(dialog, IDC_SET_ENABLED) != BST_CHECKED);
      break;
    default: break;
  }
}

void OnDpiChanged(HWND dialog, WPARAM wParam, LPARAM lParam) noexcept {
  // The low word of wParam carries the new DPI.
  const int dpi = LOWORD(wParam);
  const HFONT font = ApplyDialogFontForDpi(dialog, dpi);
  SetInfoFont(dialog, font);
  SendDlgItemMessageA(dialog, IDC_SET_TABS, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  for (const HWND page : gState.pages) {
    // Pages get the message with a null rectangle: they rescale their controls but keep the place
    // CreatePages gave them.
    if (page != nullptr) SendMessageA(page, WM_DPICHANGED, wParam, 0);
  }
  // The suggested rectangle, when given, sets both position and size.
  if (const auto* suggested = reinterpret_cast<const RECT*>(lParam)) {
    SetWindowPos(dialog, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                 suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// While the maximum wheel speed has the focus, a faster measured speed
// raises it; the page reads the field from its change notification.
void OnWheelSpeed(WPARAM speed) noexcept {
  const HWND page = gState.pages[static_cast<int>(SettingsPage::Wheel)];
  if (!gState.ready || page == nullptr) return;
  const HWND field = GetDlgItem(page, IDC_WHL_WSMAX);
  // A report counts only while the maximum-speed field has the focus.
  if (field == nullptr || GetFocus() != field) return;
  const int measured = static_cast<int>(speed);
  // Only a faster speed changes the field. Example: with 70 shown, a report of 50 leaves 70; 300
  // is written as 300, and the page then stores it clamped (the tests see 100).
  if (GetDlgItemIntRange(page, IDC_WHL_WSMAX, 1, 1000, 0) < measured) {
    SetDlgItemTextFormat(page, IDC_WHL_WSMAX, "%d", measured);
  }
}

}  // namespace

// Accessors for the page procedures, which share the dialog's state, host and snapshot.
SettingsState& Settings() noexcept { return gState; }
const SettingsHost& Host() noexcept { return gHost; }
Options& OptionsCopy() noexcept { return gOptionsCopy; }

void SetSettingsHost(const SettingsHost& host) noexcept { gHost = host; }

void SetProfileDialogRunner(ProfileDialogRunner runner) noexcept {
  // Null restores the real profile dialog.
  gRunner = runner != nullptr ? runner : &RunProfileDialog;
}

HWND OpenSettingsDialog() noexcept {
  // At most one dialog: a second open brings the existing one forward and returns it.
  if (gState.dialog != nullptr) {
    SetForegroundWindow(gState.dialog);
    return gState.dialog;
  }
  (void)HotKeyEdits();
  const HWND dialog =
      CreateDialogParamA(gApp.ResourceInstance(), MAKEINTRESOURCEA(IDD_SETTINGS), nullptr, &SettingsDlgProc, 0);
  if (dialog == nullptr) return nullptr;
  ShowWindow(dialog, SW_SHOW);
  SetForegroundWindow(dialog);
  // gState.dialog is set by OnInitDialog while CreateDialogParamA runs, so it is the new dialog
  // here.
  return gState.dialog;
}

HWND SettingsDialogWindow() noexcept { return gState.dialog; }

HWND SettingsPageWindow(int index) noexcept {
  return gState.dialog != nullptr && index >= 0 && index < kSettingsPageCount ? gState.pages[index] : nullptr;
}

void FillProfileList() noexcept {
  const HWND list = GetDlgItem(gState.dialog, IDC_SET_PROFILE_LIST);
  // Redraw is off while the list is rebuilt, so it paints once after the InvalidateRect below.
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  // Bounded by kMaxProfiles as well as iNumPar, so a count above the array's size cannot read past
  // it.
  for (int i = 0; i < gOpt.iNumPar && i < kMaxProfiles; ++i) {
    char name[kNameSize];
    // Copied and terminated at the last byte, so a name that fills szParName without a terminator
    // still shows.
    std::memcpy(name, gOpt.Par[i].szParName, kNameSize);
    name[kNameSize - 1] = '\0';
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  }
  // The selection is brought into the new count: after deleting the last of five, 4 becomes 3, and
  // an empty list ends with no selection (as the tests show).
  gState.selected = CorrectedSelection(gOpt.iNumPar, gState.selected);
  SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(gState.selected), 0);
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
  ShowPages();
  EnableListButtons();
}

void EnableListButtons() noexcept {
  const ListButtons b = ListButtonsFor(gOpt.iNumPar, gState.selected);
  const HWND d = gState.dialog;
  EnableWindow(GetDlgItem(d, IDC_SET_NEW), b.newProfile);
  // Copy is enabled only when both New and Delete are.
  EnableWindow(GetDlgItem(d, IDC_SET_COPY), b.newProfile && b.remove);
  EnableWindow(GetDlgItem(d, IDC_SET_DELETE), b.remove);
  EnableWindow(GetDlgItem(d, IDC_SET_UP), b.up);
  EnableWindow(GetDlgItem(d, IDC_SET_DOWN), b.down);
}

INT_PTR CALLBACK SettingsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: OnInitDialog(dialog); return FALSE;
    case WM_COMMAND: OnCommand(dialog, LOWORD(wParam), HIWORD(wParam)); return TRUE;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      // Only the tab control's selection change is acted on; the tab is remembered for the next
      // opening.
      if (header != nullptr && header->idFrom == IDC_SET_TABS && header->code == static_cast<UINT>(TCN_SELCHANGE)) {
        gState.tab = static_cast<int>(SendDlgItemMessageA(dialog, IDC_SET_TABS, TCM_GETCURSEL, 0, 0));
        ShowTab(gState.tab);
      }
      return TRUE;
    }
    case WM_DPICHANGED: OnDpiChanged(dialog, wParam, lParam); return TRUE;
    case kWmWheelSpeedReport: OnWheelSpeed(wParam); return TRUE;
    // Also reached when the dialog is destroyed from outside CloseDialog; the state is then
    // cleared here, so OpenSettingsDialog creates a new dialog next time.
    case WM_DESTROY:
      HotKeyEdits().enable.DetachHotKeyEdit();
      if (gState.dialog == dialog) {
        gState.ready = false;
        gState.dialog = nullptr;
        EnginePlatformInstance().SetSettingsDialog(nullptr);
      }
      return FALSE;
    case WM_NCDESTROY: gState.curvePreviousProc = nullptr; return FALSE;
    default: return FALSE;
  }
}
