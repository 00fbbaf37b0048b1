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

if(WIN32 AND CMAKE_CROSSCOMPILING)
    # Built on Linux, where the DLLs' names cannot be matched without regard
    # to case: the DLLs the program loads that Windows does not bring are
    # listed. Qt's, libcurl, and the MinGW runtime.
    install(TARGETS zorvane RUNTIME DESTINATION ${ZORVANE_INSTALL_DIR})
    install(FILES $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui> $<TARGET_FILE:Qt6::Widgets>
        $<TARGET_FILE:CURL::libcurl> DESTINATION ${ZORVANE_INSTALL_DIR})
    foreach(runtime libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
            OUTPUT_VARIABLE runtime_path OUTPUT_STRIP_TRAILING_WHITESPACE)
        install(FILES ${runtime_path} DESTINATION ${ZORVANE_INSTALL_DIR})
    endforeach()
elseif(WIN32)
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
    # deployment tool where there is one, else taken from the Qt that was
    # built with.
    find_program(ZORVANE_WINDEPLOYQT NAMES windeployqt windeployqt6 windeployqt-qt6 HINTS "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}")
    if(ZORVANE_WINDEPLOYQT AND NOT CMAKE_CROSSCOMPILING)
        install(CODE "
            execute_process(
                COMMAND \"${ZORVANE_WINDEPLOYQT}\" --no-translations --no-system-d3d-compiler
                        --no-opengl-sw \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/zorvane.exe\"
                COMMAND_ERROR_IS_FATAL ANY)")
    else()
        install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> DESTINATION platforms)
        install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> DESTINATION styles)
        install(FILES $<TARGET_FILE:Qt6::QICOPlugin> $<TARGET_FILE:Qt6::QJpegPlugin> $<TARGET_FILE:Qt6::QGifPlugin>
            DESTINATION imageformats)
    endif()

    # The two packages, in packages/: Zorvane-<version>-win64.zip, the
    # program folder to unpack anywhere, and Zorvane-<version>-setup.exe,
    # the installer (NSIS, packaging/windows/zorvane.nsi).
    find_program(ZORVANE_MAKENSIS makensis)
    set(ZORVANE_STAGE_ROOT ${CMAKE_BINARY_DIR}/stage)
    set(ZORVANE_STAGE ${ZORVANE_STAGE_ROOT}/Zorvane)
    set(ZORVANE_PACKAGES ${CMAKE_BINARY_DIR}/packages)
    set(ZORVANE_PACKAGE_NAME Zorvane-${PROJECT_VERSION})
    if(ZORVANE_MAKENSIS)
        add_custom_target(windows_packages
            COMMAND ${CMAKE_COMMAND} -E rm -rf ${ZORVANE_STAGE_ROOT}
            COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --prefix ${ZORVANE_STAGE} --strip
            COMMAND ${CMAKE_COMMAND} -E make_directory ${ZORVANE_PACKAGES}
            COMMAND ${CMAKE_COMMAND} -E rm -f ${ZORVANE_PACKAGES}/${ZORVANE_PACKAGE_NAME}-win64.zip
            COMMAND ${CMAKE_COMMAND} -E chdir ${ZORVANE_STAGE_ROOT}
                ${CMAKE_COMMAND} -E tar cf ${ZORVANE_PACKAGES}/${ZORVANE_PACKAGE_NAME}-win64.zip --format=zip Zorvane
            COMMAND ${CMAKE_COMMAND} -DSTAGE=${ZORVANE_STAGE} -DOUTPUT=${CMAKE_BINARY_DIR}/nsis
                -P ${CMAKE_SOURCE_DIR}/cmake/nsis_file_lists.cmake
            COMMAND ${ZORVANE_MAKENSIS} -V2 -INPUTCHARSET UTF8
                -DVERSION=${PROJECT_VERSION} -DSTAGE=${ZORVANE_STAGE} -DICON=${ZORVANE_ICON}
                -DFILES=${CMAKE_BINARY_DIR}/nsis/files.nsh -DUNFILES=${CMAKE_BINARY_DIR}/nsis/unfiles.nsh
                -DOUTFILE=${ZORVANE_PACKAGES}/${ZORVANE_PACKAGE_NAME}-setup.exe
                ${CMAKE_SOURCE_DIR}/packaging/windows/zorvane.nsi
            DEPENDS zorvane zorvane_data
            COMMENT "Packing the Windows program: ${ZORVANE_PACKAGE_NAME}-win64.zip and ${ZORVANE_PACKAGE_NAME}-setup.exe"
            VERBATIM)
    else()
        message(STATUS "makensis not found: no windows_packages target (Debian package nsis)")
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
    # The Windows packages come from the windows_packages target above.
    return()
else()
    set(CPACK_GENERATOR DEB)
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_SECTION x11)
    # The Debian runtime packages of what the program links, and the X11
    # platform plugin, which Qt loads at run time.
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    # libcurl is loaded at run time, so dpkg-shlibdeps cannot see it.
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libcurl4")
    # Glyphs for the language names and catalogues: Devanagari and Bengali
    # (Hindi, Bangla), and Chinese and Japanese.
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-core, fonts-noto-cjk")
endif()

include(CPack)
