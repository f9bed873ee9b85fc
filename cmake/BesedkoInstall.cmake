# Helpers for the install rules of the programs and their data.
include(GNUInstallDirs)

# Installs a section 1 man page written in roff, compressed as Debian ships them.
function(besedko_install_man_page page)
    set(source ${CMAKE_CURRENT_SOURCE_DIR}/${page})
    set(packed ${CMAKE_CURRENT_BINARY_DIR}/${page}.gz)
    add_custom_command(OUTPUT ${packed}
        COMMAND gzip -9nc ${source} > ${packed}
        DEPENDS ${source}
        COMMENT "Compressing the man page ${page}"
        VERBATIM)
    add_custom_target(man-${page} ALL DEPENDS ${packed})
    install(FILES ${packed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()

# The application's identity for software centres (AppStream) and where its web pages are
# published; the metainfo's screenshot, resources/screenshots/besedko.png, belongs there.
set(BESEDKO_APP_ID "si.zorvat.besedko" CACHE STRING "Reverse-domain id of the AppStream metainfo")
set(BESEDKO_HOMEPAGE "https://zorvat.si/besedko" CACHE STRING
    "Home page; the metainfo's screenshot is <home page>/screenshots/besedko.png")
