; The per-user Windows setup of KVZ_Calcs: no administrator rights, installed under
; %LOCALAPPDATA%\Programs\KVZ_Calcs, a Start-menu shortcut "KVZ_Calculator", an entry in
; Windows' list of installed programs. /S installs and uninstalls silently.
;
; scripts/release.sh builds it with
;   makensis -DVERSION=1.8.0 -DFILE_VERSION=1.8.0.0 -DSTAGE=<folder> -DOUTFILE=<setup.exe>
;            -DICON=<kvz_calcs.ico> -DCONTACT=<e-mail> -DHOMEPAGE=<url> kvz_calcs.nsi
; where <folder> holds KVZ_Calcs.exe, kvz-bill.exe, LICENSE.txt and licenses\.

Unicode true
Target amd64-unicode
RequestExecutionLevel user
SetCompressor /SOLID lzma
ManifestSupportedOS all

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "WinVer.nsh"
!include "x64.nsh"

!define PRODUCT "KVZ_Calculator"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\KVZ_Calcs"
; The program's own window class on Windows (app/taskbarentry.cpp): a running copy has one.
!define APP_WINDOW_CLASS "KVZ_CalculatorApplication"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\KVZ_Calcs"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${FILE_VERSION}"
VIFileVersion "${FILE_VERSION}"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${FILE_VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} ${VERSION} Setup"
VIAddVersionKey /LANG=0 "LegalCopyright" "MIT License"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_FINISHPAGE_RUN "$INSTDIR\KVZ_Calcs.exe"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; Greek first: it is the wizard's language wherever Windows' own is not English.
!insertmacro MUI_LANGUAGE "Greek"
!insertmacro MUI_LANGUAGE "English"

LangString SectionProgram ${LANG_GREEK} "Το πρόγραμμα"
LangString SectionProgram ${LANG_ENGLISH} "The program"
LangString SectionDesktop ${LANG_GREEK} "Συντόμευση στην επιφάνεια εργασίας"
LangString SectionDesktop ${LANG_ENGLISH} "Desktop shortcut"
LangString CloseFirst ${LANG_GREEK} "Το ${PRODUCT} είναι ανοιχτό. Κλείστε το και πατήστε «Επανάληψη»."
LangString CloseFirst ${LANG_ENGLISH} "${PRODUCT} is running. Close it, then choose Retry."

; A running copy is asked to close first: its files are in use and are not overwritten or
; removed under it. A silent run gives up (exit code 2) instead of waiting.
!macro CloseRunningCopy
    ${Do}
        FindWindow $0 "${APP_WINDOW_CLASS}"
        ${If} $0 == 0
            ${Break}
        ${EndIf}
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(CloseFirst)" /SD IDCANCEL IDRETRY +2
        Abort
    ${Loop}
!macroend

; The program is built with Qt 6, which runs on 64-bit Windows 10 version 1809 (build 17763)
; and later; on an older Windows it would stop at start with "entry point not found". So the
; setup stops first, before it has written anything, in both languages (the wizard's
; language is not chosen yet), and a silent run exits with code 2.
Function .onInit
    ${IfNot} ${AtLeastWin10}
    ${OrIfNot} ${AtLeastBuild} 17763
    ${OrIfNot} ${RunningX64}
        MessageBox MB_OK|MB_ICONSTOP "Το ${PRODUCT} χρειάζεται Windows 10 (έκδοση 1809) ή νεότερα, 64-bit. Η εγκατάσταση σταματά χωρίς να αλλάξει τίποτα.$\r$\n$\r$\n${PRODUCT} needs Windows 10 (version 1809) or later, 64-bit. Setup stops without changing anything." /SD IDOK
        SetErrorLevel 2
        Quit
    ${EndIf}
    SetShellVarContext current
    !insertmacro CloseRunningCopy
FunctionEnd

Function un.onInit
    SetShellVarContext current
    !insertmacro CloseRunningCopy
FunctionEnd

Section "$(SectionProgram)" SecProgram
    SectionIn RO
    SetOutPath "$INSTDIR"
    File "${STAGE}\KVZ_Calcs.exe"
    File "${STAGE}\kvz-bill.exe"
    File "${STAGE}\LICENSE.txt"
    SetOutPath "$INSTDIR\licenses"
    File "${STAGE}\licenses\*.txt"
    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\KVZ_Calcs.exe" "" \
        "$INSTDIR\KVZ_Calcs.exe" 0

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\KVZ_Calcs.exe,0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "KVZ_Calcs"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "URLInfoAbout" "${HOMEPAGE}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Contact" "${CONTACT}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    IntFmt $0 "0x%08X" $0
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

; Offered, off unless the user ticks it.
Section /o "$(SectionDesktop)" SecDesktop
    CreateShortcut "$DESKTOP\${PRODUCT}.lnk" "$INSTDIR\KVZ_Calcs.exe" "" \
        "$INSTDIR\KVZ_Calcs.exe" 0
SectionEnd

Section "Uninstall"
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"
    Delete "$DESKTOP\${PRODUCT}.lnk"
    Delete "$INSTDIR\KVZ_Calcs.exe"
    Delete "$INSTDIR\kvz-bill.exe"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\licenses\*.txt"
    RMDir "$INSTDIR\licenses"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    ; The per-user programs folder, when this program was all it held.
    RMDir "$LOCALAPPDATA\Programs"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
