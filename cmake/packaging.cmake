# Installed layout and packages.
#
# The program finds assets/ and translations/ beside its real executable
# (base_path), so the three are installed together in one program folder:
#   Linux:   <prefix>/lib/zorvane/{zorvane,assets,translations},
#            <prefix>/bin/zorvane -> ../lib/zorvane/zorvane, a menu entry,
#            the logo in the hicolor icon theme, an autostart entry to copy
#   Windows: <prefix>/{zorvane.exe,assets,translations} with Qt's DLLs
#            beside them (windeployqt)

# Installing and packaging take what is built and build nothing more, so
# that a package never waits for every test and benchmark to compile.
# Build first (make package does).
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

if(WIN32)
    set(ZORVANE_INSTALL_DIR .)
else()
    set(ZORVANE_INSTALL_DIR lib/zorvane)
endif()

if(WIN32)
    # Every DLL the program loads that Windows does not bring (libcurl and
    # what it needs, the compiler's runtime), found where vcpkg or MSYS2
    # and the Qt kit keep them.
    install(TARGETS zorvane RUNTIME_DEPENDENCY_SET zorvane_dlls RUNTIME DESTINATION ${ZORVANE_INSTALL_DIR})
    install(RUNTIME_DEPENDENCY_SET zorvane_dlls
        DESTINATION ${ZORVANE_INSTALL_DIR}
        PRE_EXCLUDE_REGEXES "^api-ms-" "^ext-ms-"
        POST_EXCLUDE_REGEXES "[Ss]ystem32/"
        DIRECTORIES "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}"
                    "${VCPKG_INSTALLED_DIR}/${VCPKG_TARGET_TRIPLET}/bin"
                    "${CMAKE_CXX_COMPILER_DIR}")
else()
    install(TARGETS zorvane RUNTIME DESTINATION ${ZORVANE_INSTALL_DIR})
endif()
# The logo's .ico goes into the executable instead (below).
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets ${CMAKE_SOURCE_DIR}/translations
    DESTINATION ${ZORVANE_INSTALL_DIR}
    PATTERN "*.ico" EXCLUDE)

if(WIN32)
    # The logo as the executable's icon (Explorer, taskbar, Start menu).
    enable_language(RC)
    set(ZORVANE_ICON ${CMAKE_SOURCE_DIR}/assets/ostrel/logo.ico)
    configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/zorvane.rc.in ${CMAKE_BINARY_DIR}/zorvane.rc @ONLY)
    target_sources(zorvane PRIVATE ${CMAKE_BINARY_DIR}/zorvane.rc)

    # Qt's plugins (platform, styles, image formats), laid out by Qt's own
    # deployment tool.
    find_program(ZORVANE_WINDEPLOYQT NAMES windeployqt windeployqt6 windeployqt-qt6 HINTS "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}")
    if(ZORVANE_WINDEPLOYQT)
        install(CODE "
            execute_process(
                COMMAND \"${ZORVANE_WINDEPLOYQT}\" --no-translations --no-system-d3d-compiler
                        --no-opengl-sw \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/zorvane.exe\"
                COMMAND_ERROR_IS_FATAL ANY)")
    else()
        message(WARNING "windeployqt not found: the installed program will lack Qt's DLLs")
    endif()
else()
    # bin/zorvane is a relative link, so the tree can be moved as a whole.
    set(ZORVANE_LINK ${CMAKE_BINARY_DIR}/packaging/zorvane)
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)
    file(CREATE_LINK ../${ZORVANE_INSTALL_DIR}/zorvane ${ZORVANE_LINK} SYMBOLIC)
    install(FILES ${ZORVANE_LINK} DESTINATION bin)
    install(FILES ${CMAKE_SOURCE_DIR}/packaging/linux/zorvane.desktop DESTINATION share/applications)
    install(FILES ${CMAKE_SOURCE_DIR}/assets/ostrel/logo_256.png
        DESTINATION share/icons/hicolor/256x256/apps RENAME zorvane.png)
    # Not enabled for anyone: copy it to ~/.config/autostart to start the
    # dock at login.
    install(FILES ${CMAKE_SOURCE_DIR}/packaging/linux/zorvane-autostart.desktop
        DESTINATION share/zorvane/autostart RENAME zorvane.desktop)
endif()

set(CPACK_PACKAGE_NAME zorvane)
set(CPACK_PACKAGE_VENDOR "Ostrel Software")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "A dock of launcher buttons on the desktop")
set(CPACK_PACKAGE_CONTACT "Ostrel Software <zorvane@ostrel.invalid>")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Zorvane)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)

if(WIN32)
    set(CPACK_GENERATOR NSIS)
    # Per user, without administrator rights: %LOCALAPPDATA%\Programs\Zorvane,
    # where the program may also write its own files.
    set(CPACK_NSIS_INSTALL_ROOT "$LOCALAPPDATA\\\\Programs")
    set(CPACK_NSIS_DEFINES "RequestExecutionLevel user")
    set(CPACK_NSIS_PACKAGE_NAME Zorvane)
    set(CPACK_NSIS_DISPLAY_NAME Zorvane)
    set(CPACK_NSIS_MUI_ICON ${ZORVANE_ICON})
    set(CPACK_NSIS_MUI_UNIICON ${ZORVANE_ICON})
    set(CPACK_NSIS_INSTALLED_ICON_NAME zorvane.exe)
    # Start-menu entry "Zorvane" for zorvane.exe, found at the install root;
    # CPack adds the uninstaller and its own Start-menu link.
    set(CPACK_PACKAGE_EXECUTABLES zorvane Zorvane)
    set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
    set(CPACK_NSIS_MUI_FINISHPAGE_RUN zorvane.exe)
    set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
else()
    set(CPACK_GENERATOR DEB)
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_SECTION x11)
    # The Debian runtime packages of what the program links, and the X11
    # platform plugin, which Qt loads at run time.
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
endif()

include(CPack)
