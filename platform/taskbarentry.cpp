#include "platform/taskbarentry.h"

#if defined(_WIN32)

#include <QCoreApplication>
#include <QWidget>

#include <windows.h>

namespace {

constexpr wchar_t kClassName[] = L"KVZ_CalculatorApplication";
constexpr UINT kActivateMain = WM_APP + 1;

HWND applicationWindow = nullptr;
HWND mainWindow = nullptr;
bool hiddenWhileMinimised = false;

// The window that should have the focus: the main window, or the box open over it.
HWND windowToActivate()
{
    HWND target = GetLastActivePopup(mainWindow);
    return target && IsWindowVisible(target) && IsWindowEnabled(target) ? target : mainWindow;
}

LRESULT CALLBACK applicationProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ACTIVATE:
        // Activation that comes to the application (its taskbar button, Alt+Tab) goes on to
        // the main window, once the activation has settled.
        if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam))
            PostMessageW(hwnd, kActivateMain, 0, 0);
        return 0;
    case kActivateMain:
        if (mainWindow && !IsIconic(hwnd))
            SetForegroundWindow(windowToActivate());
        return 0;
    case WM_SIZE:
        // Windows hides the windows an application window owns while it is minimised; where
        // that is left undone (Wine), the main window is hidden and shown here.
        if (wParam == SIZE_MINIMIZED && IsWindowVisible(mainWindow)) {
            hiddenWhileMinimised = true;
            ShowWindow(mainWindow, SW_HIDE);
        } else if (wParam == SIZE_RESTORED && hiddenWhileMinimised) {
            hiddenWhileMinimised = false;
            ShowWindow(mainWindow, SW_SHOW);
        }
        break;
    case WM_CLOSE: // Close in the taskbar button's menu, or Alt+F4
        PostMessageW(mainWindow, WM_CLOSE, 0, 0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Between the main window and Qt's own window procedure. Qt sets a window's owner from its
// transient parent each time it shows it, which for the main window is none: as the window
// is being shown (before it is visible, when the taskbar decides), the application window
// becomes its owner again. And the main window's minimise button, its system menu's Minimise
// and Win+Down minimise the application: an owned window cannot go to the taskbar by itself.
WNDPROC qtMainProc = nullptr;

LRESULT CALLBACK mainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (applicationWindow) {
        if (message == WM_SHOWWINDOW && wParam) {
            SetWindowLongPtrW(hwnd, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(applicationWindow));
        } else if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_MINIMIZE) {
            ShowWindow(applicationWindow, SW_MINIMIZE);
            return 0;
        }
    }
    return CallWindowProcW(qtMainProc, hwnd, message, wParam, lParam);
}

} // namespace

void attachTaskbarEntry(QWidget *window)
{
    if (applicationWindow)
        return;
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = applicationProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, L"MAINICON");
    windowClass.hIconSm = static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON,
        GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
    windowClass.lpszClassName = kClassName;
    if (!RegisterClassExW(&windowClass))
        return;
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    // The application's name is its title (KvzApplication).
    const QString title = QCoreApplication::applicationName();
    applicationWindow
        = CreateWindowExW(0, kClassName, reinterpret_cast<const wchar_t *>(title.utf16()),
            WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX, width / 2,
            height / 2, 0, 0, nullptr, nullptr, instance, nullptr);
    if (!applicationWindow)
        return;
    SendMessageW(
        applicationWindow, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(windowClass.hIcon));
    SendMessageW(
        applicationWindow, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(windowClass.hIconSm));
    mainWindow = reinterpret_cast<HWND>(window->winId());
    // The owner: the main window leaves the taskbar to the application window.
    SetWindowLongPtrW(mainWindow, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(applicationWindow));
    const LONG_PTR exStyle = GetWindowLongPtrW(mainWindow, GWL_EXSTYLE);
    SetWindowLongPtrW(mainWindow, GWL_EXSTYLE, exStyle & ~LONG_PTR { WS_EX_APPWINDOW });
    ShowWindow(applicationWindow, SW_SHOWNOACTIVATE);
    qtMainProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(mainWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(mainProc)));
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
        DestroyWindow(applicationWindow);
        applicationWindow = nullptr;
    });
}

#else

void attachTaskbarEntry(QWidget *) { }

#endif
