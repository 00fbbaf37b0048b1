; The Windows installer: per user, without administrator rights, into
; %LOCALAPPDATA%\Programs\Zorvane, with a Start-menu entry, an optional
; start at login and an uninstaller.
;
; Built by the windows_packages target, which passes:
;   VERSION    the program's version
;   STAGE      the installed program folder to pack
;   FILES      an include with one File line per installed file
;   UNFILES    an include that deletes exactly those files and their folders
;   ICON       the logo's .ico
;   OUTFILE    the setup program to write
;
; Silent use: setup.exe /S [/AUTOSTART] [/D=folder]; Uninstall.exe /S.
; The uninstaller removes what the installer put there, the usage state
; file and the start-at-login value; the user's settings (config.json in
; %APPDATA%) and background images they added stay.

; A 64-bit installer for a 64-bit program (and Wine without 32-bit support runs it).
Target amd64-unicode
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "Sections.nsh"
!include "LogicLib.nsh"

!define PRODUCT "Zorvane"
!define PUBLISHER "Ostrel Software"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Zorvane"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_LANGDLL_ALLLANGUAGES

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\zorvane.exe"
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The program's languages that NSIS speaks (it has no Bengali).
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "PortugueseBR"
!insertmacro MUI_LANGUAGE "SimpChinese"
!insertmacro MUI_LANGUAGE "Spanish"
!insertmacro MUI_LANGUAGE "Hindi"
!insertmacro MUI_LANGUAGE "French"
!insertmacro MUI_LANGUAGE "Russian"
!insertmacro MUI_LANGUAGE "Japanese"

LangString SECTION_PROGRAM ${LANG_ENGLISH} "Zorvane dock"
LangString SECTION_PROGRAM ${LANG_PORTUGUESEBR} "Dock Zorvane"
LangString SECTION_PROGRAM ${LANG_SIMPCHINESE} "Zorvane 程序坞"
LangString SECTION_PROGRAM ${LANG_SPANISH} "Dock Zorvane"
LangString SECTION_PROGRAM ${LANG_HINDI} "Zorvane डॉक"
LangString SECTION_PROGRAM ${LANG_FRENCH} "Dock Zorvane"
LangString SECTION_PROGRAM ${LANG_RUSSIAN} "Док-панель Zorvane"
LangString SECTION_PROGRAM ${LANG_JAPANESE} "Zorvane ドック"

LangString SECTION_AUTOSTART ${LANG_ENGLISH} "Start at login"
LangString SECTION_AUTOSTART ${LANG_PORTUGUESEBR} "Iniciar ao entrar no sistema"
LangString SECTION_AUTOSTART ${LANG_SIMPCHINESE} "登录时启动"
LangString SECTION_AUTOSTART ${LANG_SPANISH} "Iniciar al iniciar sesión"
LangString SECTION_AUTOSTART ${LANG_HINDI} "लॉग इन करने पर शुरू करें"
LangString SECTION_AUTOSTART ${LANG_FRENCH} "Démarrer à l'ouverture de session"
LangString SECTION_AUTOSTART ${LANG_RUSSIAN} "Запускать при входе в систему"
LangString SECTION_AUTOSTART ${LANG_JAPANESE} "ログイン時に起動"

Section "!$(SECTION_PROGRAM)" SecProgram
    SectionIn RO
    SetOutPath "$INSTDIR"
    !include "${FILES}"
    WriteUninstaller "$INSTDIR\Uninstall.exe"

    CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\zorvane.exe"

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\zorvane.exe"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; The same value the program's own "Start at login" box writes.
Section /o "$(SECTION_AUTOSTART)" SecAutostart
    WriteRegStr HKCU "${RUN_KEY}" "${PRODUCT}" '"$INSTDIR\zorvane.exe"'
SectionEnd

Function .onInit
    SetShellVarContext current
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/AUTOSTART" $1
    ${IfNot} ${Errors}
        !insertmacro SelectSection ${SecAutostart}
    ${EndIf}
    !insertmacro MUI_LANGDLL_DISPLAY
FunctionEnd

Function un.onInit
    SetShellVarContext current
FunctionEnd

Section "Uninstall"
    ; Only a start-at-login value that points at this copy is ours.
    ReadRegStr $0 HKCU "${RUN_KEY}" "${PRODUCT}"
    ${If} $0 == '"$INSTDIR\zorvane.exe"'
        DeleteRegValue HKCU "${RUN_KEY}" "${PRODUCT}"
    ${EndIf}
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"

    Delete "$INSTDIR\dock_config.json"
    !include "${UNFILES}"
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"
SectionEnd
