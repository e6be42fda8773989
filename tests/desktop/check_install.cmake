# cmake -DBUILD_DIR=… -DROOT=… -DAPP_ID=… -DVERSION=… -DAPPSTREAMCLI=… -P check_install.cmake
file(REMOVE_RECURSE ${ROOT})
execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${ROOT} ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
# With DESTDIR, the install lands under ROOT as it would under /.
foreach(path
        usr/bin/filterdemo
        usr/share/applications/${APP_ID}.desktop
        usr/share/metainfo/${APP_ID}.metainfo.xml
        usr/share/icons/hicolor/scalable/apps/${APP_ID}.svg
        usr/share/man/man1/filterdemo.1.gz
        usr/share/doc/filterdemo/copyright
        usr/share/doc/filterdemo/changelog.gz)
    if(NOT EXISTS ${ROOT}/${path})
        message(FATAL_ERROR "not installed: /${path}")
    endif()
endforeach()
execute_process(COMMAND ${APPSTREAMCLI} validate-tree --no-net ${ROOT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "appstreamcli validate-tree found faults in the installed tree")
endif()
file(READ ${ROOT}/usr/share/metainfo/${APP_ID}.metainfo.xml metainfo)
string(FIND "${metainfo}" "<release version=\"${VERSION}\"" found)
if(found EQUAL -1)
    message(FATAL_ERROR "the metainfo has no release ${VERSION}")
endif()
