# The key-release merge: key releases queued behind more key input are merged
# where the last alone gives the same records. Knowing that input waits takes
# Qt's private window-system queue, whose headers come with Qt's private
# development files of exactly the Qt installed, and whose use ties a
# package to that Qt release. So it is an option, on by default where those
# headers are found; without it every release is delivered at once.
#
# Qt 6.10 and later make the private module a package of its own; earlier
# releases define Qt6::GuiPrivate with Qt6Gui, whether or not its headers are
# installed, so the header itself is looked for.
find_package(Qt6 QUIET OPTIONAL_COMPONENTS GuiPrivate)
set(FILTERDEMO_QPA_PRIVATE_HEADER FILTERDEMO_QPA_PRIVATE_HEADER-NOTFOUND)
if(TARGET Qt6::GuiPrivate)
    get_target_property(gui_private_includes Qt6::GuiPrivate INTERFACE_INCLUDE_DIRECTORIES)
    find_path(FILTERDEMO_QPA_PRIVATE_HEADER qpa/qwindowsysteminterface_p.h
        PATHS ${gui_private_includes} NO_DEFAULT_PATH NO_CACHE)
endif()
if(FILTERDEMO_QPA_PRIVATE_HEADER)
    set(merge_by_default ON)
else()
    set(merge_by_default OFF)
endif()
option(FILTERDEMO_MERGE_KEY_RELEASES
    "Merge key releases queued behind more key input (needs Qt's private headers)" ${merge_by_default})
if(FILTERDEMO_MERGE_KEY_RELEASES AND NOT FILTERDEMO_QPA_PRIVATE_HEADER)
    message(FATAL_ERROR "FILTERDEMO_MERGE_KEY_RELEASES needs Qt's private headers "
        "(qpa/qwindowsysteminterface_p.h, in qt6-base-private-dev); configure with "
        "-DFILTERDEMO_MERGE_KEY_RELEASES=OFF to build without the merge")
endif()
message(STATUS "Key-release merge: ${FILTERDEMO_MERGE_KEY_RELEASES}")
