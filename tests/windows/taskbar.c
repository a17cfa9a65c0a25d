/* For the Wine check (tests/windows/check.sh), Windows' own view of the running KVZ_Calcs.
 *   taskbar client  prints the main window's client area: left top width height, in screen
 *                   pixels
 *   taskbar frame [position]  prints the outer size and the window styles of the main
 *                   window (or of the position window): width height style exstyle, then
 *                   "client" and the client area's width and height, and
 *                   exits 1 where the style offers sizing (WS_THICKFRAME) or maximising
 *   taskbar clipboard  counts the line breaks of the text on the clipboard: CR LF pairs, and
 *                   any CR or LF alone (exit 1 if there is one)
 *   taskbar console CODEPAGE EXE [ARGS...]  runs EXE in a console of its own set to CODEPAGE
 *                   and prints, in UTF-8, the lines the console then shows
 *   taskbar decimal SYMBOL  makes SYMBOL the user's decimal symbol and announces the change
 *                   to every window (WM_SETTINGCHANGE "intl"), as the Control Panel does
 *   taskbar         what the taskbar would show of the program, by Windows' own rule (a
 *                   visible window with WS_EX_APPWINDOW, or a visible window that has no
 *                   owner and is no tool window, gets a button), and whether minimising the
 *                   main window from its title bar and restoring the program from the
 *                   taskbar work; one line per finding, exit 1 on the first miss. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

static const wchar_t caption[] = L"Υπολογισμός αξίας ηλεκτρικής ενέργειας μέσω KVZ";
static const wchar_t positionCaption[] = L"Να ξεκαθαρίσουμε κάτι...";
static DWORD program;
static int buttons;
static HWND button;

static BOOL CALLBACK visit(HWND hwnd, LPARAM unused)
{
    DWORD process = 0;
    (void)unused;
    GetWindowThreadProcessId(hwnd, &process);
    if (process != program || !IsWindowVisible(hwnd))
        return TRUE;
    LONG_PTR ex = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
    if ((ex & WS_EX_APPWINDOW) || (!GetWindow(hwnd, GW_OWNER) && !(ex & WS_EX_TOOLWINDOW))) {
        wchar_t title[256];
        char utf8[1024];
        GetWindowTextW(hwnd, title, 256);
        WideCharToMultiByte(CP_UTF8, 0, title, -1, utf8, sizeof utf8, NULL, NULL);
        printf("taskbar button: \"%s\"\n", utf8);
        ++buttons;
        button = hwnd;
    }
    return TRUE;
}

static int fail(const char *what)
{
    printf("FAIL: %s\n", what);
    return 1;
}

int main(int argc, char **argv)
{
    if (argc > 3 && strcmp(argv[1], "console") == 0) {
        HANDLE report = GetStdHandle(STD_OUTPUT_HANDLE);
        wchar_t command[4096] = L"";
        for (int i = 3; i < argc; ++i) {
            wchar_t part[1024];
            MultiByteToWideChar(CP_UTF8, 0, argv[i], -1, part, 1024);
            wcscat(command, L"\"");
            wcscat(command, part);
            wcscat(command, L"\" ");
        }
        FreeConsole();
        if (!AllocConsole())
            return fail("AllocConsole");
        SetConsoleOutputCP((UINT)atoi(argv[2]));
        STARTUPINFOW start;
        PROCESS_INFORMATION child;
        memset(&start, 0, sizeof start);
        start.cb = sizeof start;
        if (!CreateProcessW(NULL, command, NULL, NULL, FALSE, 0, NULL, NULL, &start, &child))
            return fail("CreateProcess");
        WaitForSingleObject(child.hProcess, 60000);
        HANDLE screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
            FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
        CONSOLE_SCREEN_BUFFER_INFO info;
        if (screen == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(screen, &info)) {
            char why[64];
            snprintf(why, sizeof why, "the console's screen (error %lu)", GetLastError());
            return fail(why);
        }
        for (SHORT row = 0; row <= info.dwCursorPosition.Y; ++row) {
            wchar_t line[512];
            DWORD read = 0;
            COORD at = { 0, row };
            DWORD width = info.dwSize.X < 512 ? (DWORD)info.dwSize.X : 512;
            ReadConsoleOutputCharacterW(screen, line, width, at, &read);
            while (read > 0 && line[read - 1] == L' ')
                --read;
            char utf8[2048];
            int bytes = WideCharToMultiByte(
                CP_UTF8, 0, line, (int)read, utf8, sizeof utf8 - 1, NULL, NULL);
            utf8[bytes++] = '\n';
            DWORD written;
            WriteFile(report, utf8, (DWORD)bytes, &written, NULL);
        }
        return 0;
    }
    if (argc > 1 && strcmp(argv[1], "clipboard") == 0) {
        if (!OpenClipboard(NULL))
            return fail("OpenClipboard");
        HANDLE data = GetClipboardData(CF_UNICODETEXT);
        const wchar_t *text = data ? (const wchar_t *)GlobalLock(data) : NULL;
        if (!text) {
            CloseClipboard();
            return fail("no text on the clipboard");
        }
        int pairs = 0, alone = 0, length = 0;
        for (const wchar_t *c = text; *c; ++c, ++length) {
            if (c[0] == L'\r' && c[1] == L'\n') {
                ++pairs;
                ++c;
                ++length;
            } else if (c[0] == L'\r' || c[0] == L'\n') {
                ++alone;
            }
        }
        GlobalUnlock(data);
        CloseClipboard();
        printf("clipboard: %d characters, %d CR LF, %d CR or LF alone\n", length, pairs, alone);
        return alone ? 1 : 0;
    }
    if (argc > 2 && strcmp(argv[1], "decimal") == 0) {
        wchar_t symbol[8];
        MultiByteToWideChar(CP_UTF8, 0, argv[2], -1, symbol, 8);
        if (!SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, symbol))
            return fail("SetLocaleInfo");
        DWORD_PTR answer;
        SendMessageTimeoutW(
            HWND_BROADCAST, WM_SETTINGCHANGE, 0, (LPARAM)L"intl", SMTO_ABORTIFHUNG, 5000, &answer);
        printf("decimal symbol now \"%s\", announced\n", argv[2]);
        return 0;
    }
    HWND main = FindWindowW(NULL, caption);
    if (!main)
        return fail("no window with the Greek caption");
    if (argc > 1 && strcmp(argv[1], "client") == 0) {
        RECT r;
        POINT origin = { 0, 0 };
        GetClientRect(main, &r);
        ClientToScreen(main, &origin);
        printf("%ld %ld %ld %ld\n", origin.x, origin.y, r.right - r.left, r.bottom - r.top);
        return 0;
    }
    if (argc > 1 && strcmp(argv[1], "frame") == 0) {
        HWND w = argc > 2 && strcmp(argv[2], "position") == 0 ? FindWindowW(NULL, positionCaption)
                                                              : main;
        if (!w)
            return fail("no position window");
        RECT r, c;
        GetWindowRect(w, &r);
        GetClientRect(w, &c);
        LONG_PTR style = GetWindowLongPtrW(w, GWL_STYLE);
        LONG_PTR ex = GetWindowLongPtrW(w, GWL_EXSTYLE);
        printf("%ld %ld 0x%08lx 0x%08lx client %ld %ld\n", r.right - r.left, r.bottom - r.top,
            (unsigned long)style, (unsigned long)ex, c.right - c.left, c.bottom - c.top);
        return (style & (WS_THICKFRAME | WS_MAXIMIZEBOX)) ? 1 : 0;
    }
    GetWindowThreadProcessId(main, &program);
    EnumWindows(visit, 0);
    wchar_t title[256];
    if (buttons != 1 || !GetWindowTextW(button, title, 256)
        || wcscmp(title, L"KVZ_Calculator") != 0)
        return fail("the program's one taskbar button does not read KVZ_Calculator");
    SendMessageW(main, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    Sleep(500);
    if (!IsIconic(button) || IsWindowVisible(main))
        return fail("minimising the main window did not minimise the program");
    printf("minimised from the title bar: the program is on the taskbar, the window hidden\n");
    SendMessageW(button, WM_SYSCOMMAND, SC_RESTORE, 0);
    Sleep(500);
    if (IsIconic(button) || !IsWindowVisible(main))
        return fail("restoring from the taskbar did not show the main window");
    printf("restored from the taskbar: the window is back\n");
    return 0;
}
