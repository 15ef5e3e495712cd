// The program's run, each in a process of its own (this test program started
// again with "--scenario"): start-up that fails ends with its text, start-up
// that ends early or fails leaves nothing behind, a whole run answers the
// messages of the main window's table until it is told to quit, an options
// file it cannot read is kept (a damaged one aside, one that another program
// holds in place), a save that does not land is told as it should be, and a
// worker that outlives the shut-down keeps the instance mark.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/win32/dialog_answerer.h"
#include "tests/support/win32/install_record_writer.h"
#include "tests/support/win32/fake_notification_area.h"
#include "tests/support/store/memory_record_store.h"
#include "tests/support/win32/win_test_support.h"
#include "framework/util/win_handles.h"
#include "hooklib/shared_memory.h"
#include "framework/app/save_report.h"
#include "framework/base/framework_messages.h"
#include "framework/object/application.h"
#include "framework/run/startup_core.h"
#include "framework/store/config_archive.h"
#include "framework/store/config_archive_win32.h"
#include "framework/util/crc32.h"
#include "framework/util/monitors.h"
#include "framework/util/text_util.h"
#include "scrolling/app/main_core.h"
#include "scrolling/app/main_window.h"
#include "scrolling/app/program.h"
#include "scrolling/settings/res/settings_ids.h"
#include "scrolling/engine/win32_platform.h"
#include "scrolling/options/options.h"
#include "scrolling/options/options_file.h"
#include "services/archive/archiving.h"
#include "services/update/http_request.h"
#include "tests/support/http/local_server.h"
#include "services/update/res/update_dialog_ids.h"
#include "services/update/update_check.h"
#include "zip/zip.h"

namespace {

using test_support::TimedSend;
using test_support::WaitUntil;

constexpr UINT kLinesBeforeStart = 6;

int gHookCalls = 0;
bool gFailGetMessage = false;
std::vector<HHOOK> gMade;

HHOOK WINAPI WatchedInstall(int idHook, HOOKPROC proc, HINSTANCE module, DWORD threadId) {
  ++gHookCalls;
  if (gFailGetMessage && idHook == WH_GETMESSAGE) return nullptr;
  // On this thread only: hooks that reached the other programs of the Wine
  // server would load the hook library there, and with it the shared memory,
  // which such a program keeps after the hooks are gone.
  (void)threadId;
  HHOOK hook = SetWindowsHookExA(idHook, proc, module, GetCurrentThreadId());
  if (hook != nullptr) gMade.push_back(hook);
  return hook;
}

std::string OneLine(std::string text) {
  for (char& c : text) c = c == '\n' ? '|' : c;
  return text;
}

UINT SystemWheelLines() {
  UINT lines = 0;
  SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  return lines;
}

// The program's main window once it answers messages, or null after about
// 20 s.
HWND WaitForMainWindow() {
  HWND main = nullptr;
  DWORD_PTR answer = 0;
  const bool answers = WaitUntil(
      [&] {
        main = MainWindow();
        return main != nullptr && SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &answer) != 0;
      },
      20000);
  return answers ? main : nullptr;
}

// While the program runs: its main window's answers to the messages of its
// table, sent as the hooks, the tray and other instances send them, and at
// last the quit request.
void DriveMainWindow(std::ostream& log, test_support::FakeNotificationArea& tray) {
  const HWND main = WaitForMainWindow();
  if (main == nullptr) return;
  log << "trayshown " << tray.icons.size() << "\n";
  log << "select " << SendMessageA(main, WM_HOOK_SELECTTARGET, 0, 0) << "\n";
  log << "selectlines " << SystemWheelLines() << "\n";
  // The cursor stays on the accelerated window: the switch itself puts the
  // wheel lines right, with no other window to select.
  SendMessageA(main, WM_HOTKEY, 1, 0);
  log << "hotkey " << static_cast<int>(gOpt.bDisabled) << "\nhotkeylines " << SystemWheelLines() << "\n";
  SendMessageA(main, WM_FW_TRAYNOTIFY, 0, WM_RBUTTONDOWN);
  log << "trayright " << static_cast<int>(gOpt.bDisabled) << "\ntraylines " << SystemWheelLines() << "\n";
  const std::string options = std::string(gApp.dataFolder) + "\\Options.oqc";
  DeleteFileA(options.c_str());
  SendMessageA(main, WM_FW_TRAYNOTIFY, 0, WM_LBUTTONDOWN);  // shows the settings, which saves the options
  log << "saved " << (GetFileAttributesA(options.c_str()) != INVALID_FILE_ATTRIBUTES) << "\n";
  PostMessageA(main, WM_FW_QUIT, 0, 0);
}

// A drag in progress over a window of this process when the quit request
// comes.
void QuitDuringADrag(std::ostream& log) {
  const HWND main = WaitForMainWindow();
  if (main == nullptr) return;
  HWND view = test_support::MakeClassWindow("VeltranoDragWindow", &DefWindowProcA, WS_POPUP | WS_VISIBLE | WS_VSCROLL,
                                            {100, 100, 500, 400}, WS_EX_TOPMOST);
  test_support::MoveCursorTo(300, 200);
  log << "press " << SendMessageA(main, WM_HOOK_MOUSE, WM_RBUTTONDOWN, 0) << "\n";
  test_support::MoveCursorTo(300, 240);
  SendMessageA(main, WM_HOOK_MOUSE, WM_MOUSEMOVE, 0);
  log << "dragging " << (EngineScrollDrag().State() != DragState::Idle) << "\n";
  PostMessageA(main, WM_FW_QUIT, 0, 0);
  // The view's messages go on until the program has ended its run.
  test_support::PumpUntil([main] { return !IsWindow(main); }, 30000);
  DestroyWindow(view);
}

// Another start with "-QUIT" ends the run; its exit code.
void QuitFromAnotherStart(std::ostream& log) {
  if (WaitForMainWindow() == nullptr) return;
  log << "quitcode " << test_support::RunToEnd(test_support::ProgramPath(), "--quit") << "\n";
}

// An update server on 127.0.0.1 that answers slowly: the n-th request waits
// until n are released (or the client has gone), then offers a newer
// version.
std::atomic<int> gRequests{0};
std::atomic<int> gReleased{0};

void SlowVersionServer(LocalSession& session) {
  const int request = ++gRequests;
  if (session.ReadHead().empty()) return;
  WaitUntil([&] { return gReleased.load() >= request || session.Stopping(); }, 60000);
  if (session.Write(HttpAnswer("200 OK", "999.0.0\r\n"))) session.WaitForClose();
}

// The installation record of the run with the server's address to check.
bool AskServerForUpdates(const std::string& data, const LocalServer& server) {
  std::vector<unsigned char> bytes = test_support::MakeInstallRecord(test_support::ProgramFolder(), data, true, false);
  test_support::PutInstallText(bytes, test_support::kInstallUpdateCheckUrlAt, server.Url("/version"));
  return test_support::WriteInstallRecord("Veltrano", bytes);
}

// Hook messages sent to the main window while the update check waits on its
// server: the slowest answer in milliseconds.
double SlowestHookAnswer(HWND main, int count) {
  double slowest = 0;
  for (int i = 0; i < count; ++i, Sleep(2)) slowest = std::max(slowest, TimedSend(main, WM_HOOK_MOUSE, WM_MOUSEMOVE));
  return slowest;
}

// The start-up's check waits on the slow server; then the daily due test,
// the dialog that the newer version pops up, and "Check now!" twice while
// the next check waits: the hook messages are answered throughout.
void MeasureDuringUpdateChecks(std::ostream& log) {
  const HWND main = WaitForMainWindow();
  if (main == nullptr) return;
  log << "checking " << WaitUntil([] { return gRequests.load() == 1; }, 20000) << "\n";
  for (int i = 0; i < 24; ++i) PostMessageA(gApp.appWindow, WM_TIMER, 0x4321, 0);
  double slowest = SlowestHookAnswer(main, 200);
  gReleased = 1;
  HWND dialog = nullptr;
  WaitUntil([&] { return (dialog = FindWindowA(nullptr, "Veltrano Update Check")) != nullptr; }, 20000);
  log << "popup " << (dialog != nullptr) << "\npopupthread "
      << (GetWindowThreadProcessId(dialog, nullptr) == GetWindowThreadProcessId(main, nullptr)) << "\n";
  PostMessageA(dialog, WM_COMMAND, IDC_UPDATE_CHECK_NOW, 0);
  WaitUntil([] { return gRequests.load() == 2; }, 20000);
  PostMessageA(dialog, WM_COMMAND, IDC_UPDATE_CHECK_NOW, 0);
  const double during = SlowestHookAnswer(main, 200);
  if (during > slowest) slowest = during;
  gReleased = 3;
  WaitUntil([] { return gRequests.load() == 3 && !IsUpdateCheckRunning(); }, 20000);
  log << "requests " << gRequests.load() << "\nslowest " << slowest << "\n";
  PostMessageA(main, WM_FW_QUIT, 0, 0);
}

// How long the options file is held while the program saves them.
constexpr DWORD kOptionsHeldMs = 1000;

// The switch-off as the options file holds it; -1 when it cannot be read.
int SavedDisabled() {
  CConfigText text(0, "gOpt.");
  std::uint8_t disabled = 0;
  if (LoadConfigArchive(text, "Options", -1, 0) <= 0 || text.ConfigBool(&disabled, 1, "gOpt.bDisabled") != 0) return -1;
  return disabled;
}

// Another program holds the options file, sharing read and write as an
// indexer does, while the program is asked to save them; it lets go after
// kOptionsHeldMs. The hook messages sent meanwhile, the slowest answer in
// milliseconds; a change of an option and a second request to save that
// come during the wait; and what the file holds once the first save ended.
void SaveWhileTheOptionsAreHeld(std::ostream& log) {
  const HWND main = WaitForMainWindow();
  if (main == nullptr) return;
  DWORD_PTR answer = 0;
  SendMessageTimeoutA(main, WM_FW_SAVEOPTIONS, 0, 0, SMTO_NORMAL, 20000, &answer);  // a file to hold
  const int disabledBefore = SavedDisabled();
  const std::string options = std::string(gApp.dataFolder) + "\\Options.oqc";
  CFileHandle held = test_support::OpenExisting(options, test_support::kIndexerSharing);
  log << "held " << held.Valid() << "\n";
  std::atomic<bool> released{false};
  std::thread releaser([&] {
    Sleep(kOptionsHeldMs);  // the other program's own time
    released = true;
    held.Reset();
  });
  std::atomic<bool> saved{false};
  std::atomic<bool> savedAfterRelease{false};
  std::thread saver([&] {
    DWORD_PTR result = 0;
    SendMessageTimeoutA(main, WM_FW_SAVEOPTIONS, 0, 0, SMTO_NORMAL, 20000, &result);
    savedAfterRelease = released.load();
    saved = true;
  });
  const auto timed = [main](UINT message, WPARAM wParam) { return TimedSend(main, message, wParam); };
  double slowest = 0;
  const ULONGLONG bound = GetTickCount64() + 30000;
  for (int i = 0; !saved.load() && GetTickCount64() < bound; ++i, Sleep(2)) {
    double ms = timed(WM_HOOK_MOUSE, WM_MOUSEMOVE);
    if (i == 20) ms = std::max(ms, timed(WM_HOTKEY, kHotKeyId));  // switched meanwhile
    if (i == 21) ms = std::max(ms, timed(WM_FW_SAVEOPTIONS, 0));  // and saved again
    slowest = std::max(slowest, ms);
  }
  saver.join();
  releaser.join();
  log << "slowest " << slowest << "\nsavedafterrelease " << savedAfterRelease.load() << "\n";
  log << "landed " << (disabledBefore >= 0 && SavedDisabled() == 1 - disabledBefore) << "\n";
  PostMessageA(main, WM_FW_QUIT, 0, 0);
}

// The user switches the program off with the hot key, and the options are
// saved as before a backup.
void SwitchOffAndSave(std::ostream& log) {
  const HWND main = WaitForMainWindow();
  if (main == nullptr) return;
  SendMessageA(main, WM_HOTKEY, 1, 0);
  SendMessageA(main, WM_FW_SAVEOPTIONS, 0, 0);
  log << "disabled " << static_cast<int>(gOpt.bDisabled) << "\n";
  PostMessageA(main, WM_FW_QUIT, 0, 0);
}

void LogOptionsAndQuit(std::ostream& log) {
  const HWND main = WaitForMainWindow();
  if (main == nullptr) return;
  log << "disabled " << static_cast<int>(gOpt.bDisabled) << "\n";
  PostMessageA(main, WM_FW_QUIT, 0, 0);
}

// Named by the test, which holds the options file until the run sets the
// first and sets the second once it has let go.
constexpr char kLetGoEvent[] = "VeltranoTestLetOptionsGo";
constexpr char kLetGoneEvent[] = "VeltranoTestOptionsLetGo";

// The options file could not be read at the start. Once the box that says
// so was shown, the holder lets the file go, and every save of the run is
// asked for: before a backup, at show, Apply and OK in the settings and the
// quit from another start.
void SaveEverywhereOnceLetGo(std::ostream& log, const std::atomic<bool>& boxShown) {
  const HWND main = WaitForMainWindow();
  if (main == nullptr) return;
  log << "boxshown " << WaitUntil([&] { return boxShown.load(); }, 20000) << "\n";
  log << "disabled " << static_cast<int>(gOpt.bDisabled) << "\n";
  const CKernelHandle letGo(OpenEventA(EVENT_MODIFY_STATE, FALSE, kLetGoEvent));
  const CKernelHandle letGone(OpenEventA(SYNCHRONIZE, FALSE, kLetGoneEvent));
  if (letGo) SetEvent(letGo.Get());
  log << "letgo " << (letGone && WaitForSingleObject(letGone.Get(), 20000) == WAIT_OBJECT_0) << "\n";
  SendMessageA(main, WM_FW_SAVEOPTIONS, 0, 0);
  SendMessageA(main, WM_FW_SHOW, 0, 0);
  const HWND dialog = SettingsDialog();
  log << "settings " << (dialog != nullptr) << "\n";
  if (dialog != nullptr) {
    SendMessageA(dialog, WM_COMMAND, IDC_SET_APPLY, 0);
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  }
  log << "quitcode " << test_support::RunToEnd(test_support::ProgramPath(), "--quit") << "\n";
}

// The options file is read-only. With endSession the session ends first,
// and the options are saved before a backup. Otherwise the settings are
// shown, which saves them (the program's own save), then Apply and OK (the
// user's) and a save before a backup (the program's own again). The quit
// from another start saves them once more.
void SaveIntoAReadOnlyOptionsFile(std::ostream& log, bool endSession) {
  const HWND main = WaitForMainWindow();
  if (main == nullptr) return;
  if (endSession) {
    DWORD_PTR answer = 0;
    SendMessageTimeoutA(gApp.appWindow, WM_ENDSESSION, TRUE, 0, SMTO_NORMAL, 20000, &answer);
  } else {
    SendMessageA(main, WM_FW_SHOW, 0, 0);
    const HWND dialog = SettingsDialog();
    // As the user's clicks come: posted, not sent from another thread.
    PostMessageA(dialog, WM_COMMAND, IDC_SET_APPLY, 0);
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    WaitUntil([dialog] { return !IsWindow(dialog); }, 30000);
  }
  SendMessageA(main, WM_FW_SAVEOPTIONS, 0, 0);
  // Boxes handed to the loop have come by now: its messages come first.
  DWORD_PTR answer = 0;
  SendMessageTimeoutA(gApp.appWindow, WM_NULL, 0, 0, SMTO_NORMAL, 20000, &answer);
  log << "quitcode " << test_support::RunToEnd(test_support::ProgramPath(), "--quit") << "\n";
}

// A scheduled archive due at start-up, into the data folder.
bool ArchiveDueAtStart(const std::string& data) {
  CreateDirectoryA(data.c_str(), nullptr);
  ArchiveRecord record{};
  std::snprintf(record.pathPattern, sizeof record.pathPattern, "%s\\archives\\", data.c_str());
  record.enabled = 1;
  record.intervalDays = 1;
  return test_support::WriteWholeFile(data + "\\(Orvo)Archive.oqc",
                                      std::string(reinterpret_cast<const char*>(&record), sizeof record));
}

// An archive writer that cannot stop early, as the framework's own cannot,
// and takes longer than the shut-down waits: it goes on until the event that
// the test names (VELTRANO_TEST_WORKER_GATE) is set.
std::atomic<bool> gWriterStarted{false};

std::uint32_t WriterThatOutlivesTheShutDown(const char* target, bool, const std::atomic<bool>*) noexcept {
  gWriterStarted = true;
  char name[MAX_PATH] = {};
  GetEnvironmentVariableA("VELTRANO_TEST_WORKER_GATE", name, sizeof name);
  const CKernelHandle gate(OpenEventA(SYNCHRONIZE, FALSE, name));
  if (gate) WaitForSingleObject(gate.Get(), 60000);
  return test_support::WriteWholeFile(target, "written late") ? 0 : 2;
}

void QuitWhileTheArchiveIsWritten(std::ostream& log) {
  const HWND main = WaitForMainWindow();
  if (main == nullptr) return;
  log << "writing " << WaitUntil([] { return gWriterStarted.load(); }, 20000) << "\n";
  PostMessageA(main, WM_FW_QUIT, 0, 0);
}

// The turns of a thread timer of the re-selection timer's period: the error
// box's modal loop runs both alike.
std::atomic<int> gTurns{0};
void CALLBACK CountTurn(HWND, UINT, UINT_PTR, DWORD) { ++gTurns; }

// Runs the program as the scenario asks and writes what is left afterwards.
int RunScenario(const std::string& scenario, const char* logPath) {
  const char* commandLine = "-MINIMIZE";
  CKernelHandle squatter;
  const UINT userLines = SystemWheelLines();
  CWindowHandle accelerated;
  std::atomic<UINT> boxLines{0};
  std::atomic<int> boxPhantom{-1};
  std::function<void(HWND)> beforeAnswer;
  std::atomic<bool> boxShown{false};
  if (scenario == "heldlong") beforeAnswer = [&boxShown](HWND) { boxShown = true; };
  if (scenario == "hooks" || scenario == "messages") {
    // The catch-all profile accelerates the wheel over a window of this
    // process under the cursor.
    SystemParametersInfoA(SPI_SETWHEELSCROLLLINES, kLinesBeforeStart, nullptr, 0);
    accelerated.Reset(CreateWindowExA(WS_EX_TOPMOST, "STATIC", "wheel", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300,
                                      nullptr, nullptr, nullptr, nullptr));
    test_support::MoveCursorTo(300, 250);
  }
  if (scenario == "hooks") {
    gFailGetMessage = true;
    // While the error box is open, the value from before the start stays,
    // whatever the main window is asked meanwhile.
    beforeAnswer = [&boxLines, &boxPhantom](HWND) {
      // The failed start is no running instance for another start.
      boxPhantom = FindPhantomWindow(gApp.appName) != nullptr ? 1 : 0;
      const int start = gTurns;
      WaitUntil([start] { return gTurns >= start + 3; }, 30000);  // the re-selection timer would have run thrice
      if (const HWND main = MainWindow()) {
        DWORD_PTR answer = 0;
        SendMessageTimeoutA(main, WM_HOOK_SELECTTARGET, 0, 0, SMTO_NORMAL, 10000, &answer);
      }
      boxLines = SystemWheelLines();
    };
  }
  // Another object under the shared memory's name: the mapping cannot be made.
  if (scenario == "shared") squatter.Reset(CreateMutexA(nullptr, FALSE, kSharedMemoryName));
  if (scenario == "autostart") commandLine = "-AUTOSTART";
  SetHookInstaller(&WatchedInstall);
  test_support::FakeNotificationArea tray;

  std::ostringstream driven;
  std::thread driver;
  if (scenario == "messages") driver = std::thread([&] { DriveMainWindow(driven, tray); });
  if (scenario == "dragquit") driver = std::thread([&] { QuitDuringADrag(driven); });
  if (scenario == "damaged") driver = std::thread([&] { QuitFromAnotherStart(driven); });
  if (scenario == "heldsave") driver = std::thread([&] { SaveWhileTheOptionsAreHeld(driven); });
  if (scenario == "userset") driver = std::thread([&] { SwitchOffAndSave(driven); });
  if (scenario == "heldbriefly") driver = std::thread([&] { LogOptionsAndQuit(driven); });
  if (scenario == "heldlong") driver = std::thread([&] { SaveEverywhereOnceLetGo(driven, boxShown); });
  if (scenario == "readonly" || scenario == "readonlyend") {
    driver = std::thread([&] { SaveIntoAReadOnlyOptionsFile(driven, scenario == "readonlyend"); });
  }
  std::unique_ptr<LocalServer> server;
  if (scenario == "update") {
    server = std::make_unique<LocalServer>(&SlowVersionServer);
    const std::string path = logPath;  // the data folder's path and ".log"
    if (!AskServerForUpdates(path.substr(0, path.size() - 4), *server)) return 1;
    driver = std::thread([&] { MeasureDuringUpdateChecks(driven); });
  }
  if (scenario == "outlive") {
    const std::string path = logPath;
    if (!ArchiveDueAtStart(path.substr(0, path.size() - 4))) return 1;
    SetArchiveEnvironment(ArchiveEnvironment{nullptr, nullptr, &WriterThatOutlivesTheShutDown});
    driver = std::thread([&] { QuitWhileTheArchiveIsWritten(driven); });
  }
  int code = -1;
  std::vector<std::string> boxes;
  {
    test_support::DialogAnswerer answerer(IDOK, beforeAnswer);
    // The settings dialog that the tray opens is no message box: it is told
    // apart by its profile list and stays open until the run ends.
    answerer.IgnoreDialogsWithControl(scenario == "update" ? IDC_UPDATE_CHECK_NOW : IDC_SET_PROFILE_LIST);
    const UINT_PTR pace = scenario == "hooks" ? SetTimer(nullptr, 0, kSelectTimerPeriodMs, &CountTurn) : 0;
    code = RunMainProgram(GetModuleHandleA(nullptr), commandLine, SW_SHOWNORMAL);
    if (pace != 0) KillTimer(nullptr, pace);
    boxes = answerer.Take();
  }
  if (driver.joinable()) driver.join();
  if (scenario == "outlive") {
    // The run has returned, its worker still writes: the test looks at the
    // instance mark and then lets the writer finish.
    test_support::WriteWholeFile(std::string(logPath) + ".returned", "");
    driven << "workerended " << WaitForArchiveRun(GetTickCount() + 60000) << "\n";
  }
  squatter.Reset();
  accelerated.Reset();
  const UINT linesAfter = SystemWheelLines();
  SystemParametersInfoA(SPI_SETWHEELSCROLLLINES, userLines, nullptr, 0);
  int hooksLeft = 0;
  for (HHOOK hook : gMade) hooksLeft += UnhookWindowsHookEx(hook) ? 1 : 0;
  HANDLE mapping = OpenFileMappingA(FILE_MAP_READ, FALSE, kSharedMemoryName);
  const bool sharedLeft = mapping != nullptr;
  if (mapping != nullptr) CloseHandle(mapping);

  std::ofstream log(logPath);
  log << "code " << code << "\nhookcalls " << gHookCalls << "\nhooksleft " << hooksLeft << "\nshared "
      << sharedLeft << "\ntray " << tray.icons.size() << "\nboxes " << boxes.size() << "\nboxlines " << boxLines << "\nboxphantom " << boxPhantom
      << "\nlinesafter " << linesAfter << "\n";
  for (const std::string& box : boxes) log << "box " << OneLine(box) << "\n";
  log << driven.str();
  log << "idle " << (EngineScrollDrag().State() == DragState::Idle) << "\ncursorshidden "
      << EngineScrollDrag().CursorsHidden() << "\n";
  return 0;
}

struct Outcome {
  std::map<std::string, std::string> values;
  std::string boxes;
  std::string data;  // the run's data folder
  int Int(const std::string& key) { return values.count(key) ? std::stoi(values[key]) : -99; }
};

std::string DataFolderOf(const std::string& name) {
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  return std::string(temp) + "veltrano-startup-" + name;
}

// options: what the options file holds at the start (empty: as the last run
// left it); folder: the data folder's name when not the scenario's.
Outcome RunProgramIn(const std::string& scenario, const std::string& options = "", const std::string& folder = "") {
  Outcome out;
  const std::string data = DataFolderOf(folder.empty() ? scenario : folder);
  out.data = data;
  const std::string logPath = data + ".log";
  DeleteFileA(logPath.c_str());
  if (!options.empty()) {
    CreateDirectoryA(data.c_str(), nullptr);
    DeleteFileA((data + "\\Options_damaged.oqc").c_str());
    if (!test_support::WriteWholeFile(data + "\\Options.oqc", options)) {
      ADD_FAILURE() << "no options file";
      return out;
    }
  }
  // Never checked: start-up's due test starts a check.
  DeleteFileA((data + "\\(Orvo)UpdateCheck.oqc").c_str());
  if (!test_support::WriteInstallRecord(
          "Veltrano", test_support::MakeInstallRecord(test_support::ProgramFolder(), data, true, false))) {
    ADD_FAILURE() << "no installation record";
    return out;
  }
  const CKernelHandle run =
      test_support::StartProgram(test_support::ProgramPath(), "--scenario " + scenario + " \"" + logPath + "\"");
  if (!run) {
    ADD_FAILURE() << "the scenario did not start: error " << GetLastError();
    return out;
  }
  const DWORD waited = WaitForSingleObject(run.Get(), 60000);
  EXPECT_EQ(waited, WAIT_OBJECT_0) << "the run did not end";
  if (waited != WAIT_OBJECT_0) TerminateProcess(run.Get(), 1);
  test_support::DeleteInstallRecord("Veltrano");
  std::ifstream log(logPath);
  std::string entry;
  while (std::getline(log, entry)) {
    const std::size_t space = entry.find(' ');
    if (space == std::string::npos) continue;
    const std::string key = entry.substr(0, space);
    if (key == "box") {
      out.boxes += entry.substr(space + 1) + "\n";
    } else {
      out.values[key] = entry.substr(space + 1);
    }
  }
  return out;
}

// The key=value text of a saved options file; empty when it is none.
std::string OptionsText(const std::string& file) {
  return test_support::OptionsArchiveText(file.data(), file.size());
}

bool SharedMemoryExists() {
  const CKernelHandle mapping(OpenFileMappingA(FILE_MAP_READ, FALSE, kSharedMemoryName));
  return static_cast<bool>(mapping);
}

// Another program holds the options file without sharing (a sync or backup
// tool copying it) while the program starts. A hold of a second is waited
// out and the user's options are read; a longer one leaves the program with
// the factory options, which it says once, and none of its saves replaces
// the file, also after the holder has let go.
TEST(ProgramStartup, AnOptionsFileHeldAtTheStartIsReadOrLeftAsItWas) {
  const std::string data = DataFolderOf("held");
  const std::string file = data + "\\Options.oqc";
  for (const char* name : {"Options.oqc", "Options_damaged.oqc", "Options_old.oqc"}) {
    DeleteFileA((data + "\\" + name).c_str());
  }
  Outcome first = RunProgramIn("userset", "", "held");
  EXPECT_EQ(first.Int("code"), 0);
  ASSERT_EQ(first.Int("disabled"), 1);
  ASSERT_NE(OptionsText(test_support::ReadWholeFile(file)).find("bDisabled=1"), std::string::npos);

  {
    CFileHandle held = test_support::OpenExisting(file, 0);
    ASSERT_TRUE(held);
    // Let go a second after the run is about to read it: it makes its
    // shared memory just before.
    std::thread holder([&held] {
      WaitUntil(&SharedMemoryExists, 30000);
      Sleep(1000);
      held.Reset();
    });
    Outcome brief = RunProgramIn("heldbriefly", "", "held");
    holder.join();
    EXPECT_EQ(brief.Int("code"), 0);
    EXPECT_EQ(brief.Int("disabled"), 1) << "the user's options were read";
    EXPECT_EQ(brief.Int("boxes"), 0) << brief.boxes;
  }
  const std::string users = test_support::ReadWholeFile(file);
  EXPECT_NE(OptionsText(users).find("bDisabled=1"), std::string::npos);

  {
    CFileHandle held = test_support::OpenExisting(file, 0);
    ASSERT_TRUE(held);
    const CKernelHandle letGo(CreateEventA(nullptr, TRUE, FALSE, kLetGoEvent));
    const CKernelHandle letGone(CreateEventA(nullptr, TRUE, FALSE, kLetGoneEvent));
    ASSERT_TRUE(letGo && letGone);
    std::thread holder([&] {
      WaitForSingleObject(letGo.Get(), 60000);
      held.Reset();
      SetEvent(letGone.Get());
    });
    Outcome longer = RunProgramIn("heldlong", "", "held");
    SetEvent(letGo.Get());
    holder.join();
    EXPECT_EQ(longer.Int("code"), 0);
    EXPECT_EQ(longer.Int("boxshown"), 1);
    EXPECT_EQ(longer.Int("disabled"), 0) << "the factory options while the file is held";
    EXPECT_EQ(longer.Int("letgo"), 1);
    EXPECT_EQ(longer.Int("settings"), 1);
    EXPECT_EQ(longer.Int("quitcode"), 0);
    EXPECT_EQ(longer.Int("boxes"), 1) << longer.boxes;
    EXPECT_NE(longer.boxes.find("Veltrano|"), std::string::npos) << longer.boxes;
    EXPECT_NE(longer.boxes.find("Could not read the options!"), std::string::npos) << longer.boxes;
    EXPECT_NE(longer.boxes.find("Options.oqc"), std::string::npos) << longer.boxes;
  }
  EXPECT_TRUE(test_support::ReadWholeFile(file) == users) << "the user's options were saved over";
  EXPECT_FALSE(test_support::Exists(data + "\\Options_damaged.oqc"));

  // Only a whole temporary of the options left, by a writer that still runs
  // (this test): the start leaves it to its writer, runs on the factory
  // options, says so, and no save puts them in its place.
  const std::string temp = file + "_tmp" + std::to_string(GetCurrentProcessId());
  ASSERT_TRUE(MoveFileA(file.c_str(), temp.c_str()));
  {
    const CKernelHandle letGo(CreateEventA(nullptr, TRUE, FALSE, kLetGoEvent));
    const CKernelHandle letGone(CreateEventA(nullptr, TRUE, TRUE, kLetGoneEvent));
    ASSERT_TRUE(letGo && letGone);
    Outcome left = RunProgramIn("heldlong", "", "held");
    EXPECT_EQ(left.Int("disabled"), 0) << "the factory options while only a temporary is there";
    EXPECT_EQ(left.Int("settings"), 1);
    EXPECT_EQ(left.Int("boxes"), 1) << left.boxes;
    EXPECT_NE(left.boxes.find("Could not read the options!"), std::string::npos) << left.boxes;
  }
  EXPECT_FALSE(test_support::Exists(file)) << "the factory options were saved beside the user's only copy";
  EXPECT_TRUE(test_support::ReadWholeFile(temp) == users);
  MoveFileA(temp.c_str(), file.c_str());
}

// Another program, a sync tool or a restored backup left the options file
// read-only. The user hears of it, with the file and the reason, each time
// their own OK or Apply does not land, and of the program's own saves once;
// nothing while the session ends or the program quits. The file is left as
// it was.
TEST(ProgramRun, ASaveThatDoesNotLandIsToldAtOnceAfterTheUsersActionAndOnceOtherwise) {
  const std::string data = DataFolderOf("readonly");
  const std::string file = data + "\\Options.oqc";
  CreateDirectoryA(data.c_str(), nullptr);
  SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
  CopyText(gApp.dataFolder, sizeof gApp.dataFolder, data.c_str());
  SetFactoryOptions();
  ASSERT_EQ(LoadSaveOptions(1), 1);
  const std::string before = test_support::ReadWholeFile(file);
  ASSERT_TRUE(SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_READONLY));
  char reason[512];
  SystemErrorText(ERROR_ACCESS_DENIED, reason, sizeof reason);
  const struct {
    const char* scenario;
    int boxes;
  } cases[] = {{"readonly", 3}, {"readonlyend", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    Outcome o = RunProgramIn(c.scenario, "", "readonly");
    EXPECT_EQ(o.Int("code"), 0);
    EXPECT_EQ(o.Int("quitcode"), 0);
    EXPECT_EQ(o.Int("boxes"), c.boxes) << o.boxes;
    std::istringstream boxes(o.boxes);
    for (std::string box; std::getline(boxes, box);) {
      EXPECT_EQ(box.rfind("Veltrano|", 0), 0u) << box;
      EXPECT_NE(box.find("|Could not save the options!|" + file + "|" + reason + "|"), std::string::npos) << box;
    }
  }
  EXPECT_TRUE(test_support::ReadWholeFile(file) == before) << "the read-only file was replaced";
  SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(ProgramStartup, AHookThatCannotBeInstalledEndsWithItsTextAndLeavesNothing) {
  Outcome o = RunProgramIn("hooks");
  EXPECT_EQ(o.Int("code"), 5008);
  EXPECT_EQ(o.Int("boxes"), 1);
  EXPECT_NE(o.boxes.find("Veltrano|"), std::string::npos) << o.boxes;
  EXPECT_NE(o.boxes.find("Could not set system hooks!"), std::string::npos) << o.boxes;
  EXPECT_GT(o.Int("hookcalls"), 1) << "some hook was installed before the failure";
  EXPECT_EQ(o.Int("hooksleft"), 0);
  EXPECT_EQ(o.Int("shared"), 0);
  EXPECT_EQ(o.Int("tray"), 0);
  EXPECT_EQ(o.Int("boxlines"), static_cast<int>(kLinesBeforeStart)) << "the wheel lines changed after the restore";
  EXPECT_EQ(o.Int("boxphantom"), 0) << "another start would signal the failed one";
  EXPECT_EQ(o.Int("linesafter"), static_cast<int>(kLinesBeforeStart));
}

TEST(ProgramStartup, SharedMemoryThatCannotBeMadeEndsWithItsText) {
  Outcome o = RunProgramIn("shared");
  EXPECT_EQ(o.Int("code"), 5010);
  EXPECT_EQ(o.Int("boxes"), 1);
  EXPECT_NE(o.boxes.find("Could not initialize the shared memory!"), std::string::npos) << o.boxes;
  EXPECT_EQ(o.Int("hookcalls"), 0);
  EXPECT_EQ(o.Int("tray"), 0);
}

TEST(ProgramStartup, AutostartWhileAutostartIsOffEndsQuietly) {
  Outcome o = RunProgramIn("autostart");
  EXPECT_EQ(o.Int("code"), 0);
  EXPECT_EQ(o.Int("boxes"), 0) << o.boxes;
  EXPECT_EQ(o.Int("hookcalls"), 0);
  EXPECT_EQ(o.Int("shared"), 0);
  EXPECT_EQ(o.Int("tray"), 0);
}

TEST(ProgramRun, TheMainWindowAnswersItsMessagesAndQuitEndsTheRun) {
  Outcome o = RunProgramIn("messages");
  EXPECT_EQ(o.Int("code"), 0);
  EXPECT_EQ(o.Int("boxes"), 0) << o.boxes;
  EXPECT_EQ(o.Int("trayshown"), 1);
  EXPECT_EQ(o.Int("select"), 1);
  EXPECT_EQ(o.Int("hotkey"), 1) << "the hot key switches off";
  EXPECT_EQ(o.Int("trayright"), 0) << "a right click on the tray icon switches on again";
  EXPECT_EQ(o.Int("selectlines"), 1) << "the catch-all profile accelerates the wheel";
  EXPECT_EQ(o.Int("hotkeylines"), static_cast<int>(kLinesBeforeStart)) << "switched off, the wheel is the user's again";
  EXPECT_EQ(o.Int("traylines"), 1) << "switched on, the window under the cursor accelerates again";
  EXPECT_EQ(o.Int("saved"), 1);
  EXPECT_GT(o.Int("hookcalls"), 0);
  EXPECT_EQ(o.Int("hooksleft"), 0);
  EXPECT_EQ(o.Int("shared"), 0);
  EXPECT_EQ(o.Int("tray"), 0);
}

TEST(ProgramRun, TheMainWindowAnswersHookMessagesWhileUpdateChecksWaitOnTheirServer) {
  Outcome o = RunProgramIn("update");
  EXPECT_EQ(o.Int("code"), 0);
  EXPECT_EQ(o.Int("checking"), 1) << "start-up's due test started a check";
  EXPECT_EQ(o.Int("popup"), 1);
  EXPECT_EQ(o.Int("popupthread"), 1) << "the dialog belongs to the main thread";
  EXPECT_EQ(o.Int("requests"), 3) << "the second Check now stopped the check and started a fresh one";
  const double slowest = o.values.count("slowest") ? std::stod(o.values["slowest"]) : 1e9;
  std::printf("slowest hook answer during the update checks: %.2f ms\n", slowest);
  // Far above the measured figure, far below the 5 s the main thread once waited.
  EXPECT_LT(slowest, 2000.0);
  EXPECT_EQ(o.Int("boxes"), 0) << o.boxes;
}

TEST(ProgramRun, TheMainWindowAnswersWhileASaveWaitsForAHeldOptionsFile) {
  Outcome o = RunProgramIn("heldsave");
  EXPECT_EQ(o.Int("code"), 0);
  EXPECT_EQ(o.Int("held"), 1);
  EXPECT_EQ(o.Int("savedafterrelease"), 1) << "the save waited for the file";
  EXPECT_EQ(o.Int("landed"), 1) << "the save, with the change made while it waited, is in the file";
  const double slowest = o.values.count("slowest") ? std::stod(o.values["slowest"]) : 1e9;
  std::printf("slowest answer while the save waited: %.2f ms\n", slowest);
  // Far above the measured figure, half the time the file is held.
  EXPECT_LT(slowest, kOptionsHeldMs / 2.0);
  EXPECT_EQ(o.Int("boxes"), 0) << o.boxes;
}

TEST(ProgramRun, QuitDuringADragEndsTheDragFirst) {
  Outcome o = RunProgramIn("dragquit");
  EXPECT_EQ(o.Int("code"), 0);
  EXPECT_EQ(o.Int("press"), 1);
  EXPECT_EQ(o.Int("dragging"), 1);
  EXPECT_EQ(o.Int("idle"), 1);
  EXPECT_EQ(o.Int("cursorshidden"), 0);
}

TEST(ProgramRun, AnOptionsFileOfZerosIsKeptAndAnotherStartQuitsTheRun) {
  const std::string zeros(4096, '\0');  // what a power loss can leave
  Outcome o = RunProgramIn("damaged", zeros);
  EXPECT_EQ(o.Int("code"), 0);
  EXPECT_EQ(o.Int("quitcode"), 0);
  EXPECT_EQ(o.Int("boxes"), 0) << o.boxes;
  const std::string kept = test_support::ReadWholeFile(o.data + "\\Options_damaged.oqc");
  EXPECT_TRUE(kept == zeros) << kept.substr(0, 16);
  // The factory options, saved at the exit beside it.
  EXPECT_EQ(test_support::ReadWholeFile(o.data + "\\Options.oqc").substr(0, 4), "PK\x03\x04");
}

// The same file when it cannot be kept under its other name (a folder has
// that name): the start says so, with the file and the reason, and nothing
// saves over it.
TEST(ProgramRun, ADamagedOptionsFileThatCannotBeKeptIsToldAndLeftAsItWas) {
  const std::string data = DataFolderOf("notkept");
  const std::string aside = data + "\\Options_damaged.oqc";
  CreateDirectoryA(data.c_str(), nullptr);
  ASSERT_TRUE(CreateDirectoryA(aside.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  const std::string zeros(4096, '\0');
  Outcome o = RunProgramIn("damaged", zeros, "notkept");
  RemoveDirectoryA(aside.c_str());
  EXPECT_EQ(o.Int("code"), 0);
  EXPECT_EQ(o.Int("quitcode"), 0);
  EXPECT_EQ(o.Int("boxes"), 1) << o.boxes;
  EXPECT_NE(o.boxes.find("|Could not keep a copy of the options file!|" + data + "\\Options.oqc|"), std::string::npos)
      << o.boxes;
  EXPECT_TRUE(test_support::ReadWholeFile(data + "\\Options.oqc") == zeros);
}

TEST(ProgramRun, AWorkerThatOutlivesTheShutDownKeepsTheInstanceMarkUntilTheProcessEnds) {
  const std::string gateName = "VeltranoWorkerGate" + std::to_string(GetCurrentProcessId());
  const CKernelHandle gate(CreateEventA(nullptr, TRUE, FALSE, gateName.c_str()));
  ASSERT_TRUE(gate);
  char mark[kMaxPathText];
  InstanceObjectName("Veltrano", Crc32("Veltrano", kCrc32String), mark);
  const auto markHeld = [&mark] { return CKernelHandle(OpenMutexA(SYNCHRONIZE, FALSE, mark)).Valid(); };
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  const std::string returned = std::string(temp) + "veltrano-startup-outlive.log.returned";
  DeleteFileA(returned.c_str());
  // No start, the relaunch after a restore included, may run beside the
  // worker: the mark stays while it writes.
  std::atomic<int> heldWhileWriting{-1};
  std::thread watcher([&] {
    if (WaitUntil([&] { return test_support::Exists(returned); }, 60000)) heldWhileWriting = markHeld() ? 1 : 0;
    SetEvent(gate.Get());
  });
  SetEnvironmentVariableA("VELTRANO_TEST_WORKER_GATE", gateName.c_str());
  Outcome o = RunProgramIn("outlive");
  SetEnvironmentVariableA("VELTRANO_TEST_WORKER_GATE", nullptr);
  watcher.join();
  EXPECT_EQ(o.Int("code"), 0);
  EXPECT_EQ(o.Int("writing"), 1);
  EXPECT_EQ(heldWhileWriting.load(), 1) << "the exit gave up the instance mark while the worker wrote";
  EXPECT_EQ(o.Int("workerended"), 1);
  EXPECT_FALSE(markHeld()) << "the process's end gives the mark up";
  EXPECT_EQ(o.Int("boxes"), 0) << o.boxes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--scenario") == 0) return RunScenario(argv[2], argv[3]);
  if (argc == 2 && std::strcmp(argv[1], "--quit") == 0) {
    return RunMainProgram(GetModuleHandleA(nullptr), "-QUIT", SW_SHOWNORMAL);
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
