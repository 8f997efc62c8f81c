# Peltwright in other languages. The .ts files beside this file hold the translations;
# lupdate keeps them in step with the sources (the target update_translations), lrelease
# compiles them, and the compiled catalogs are built into peltwright_skinqt as resources
# under :/i18n, so that the editor and peltwright-skin find them wherever they run, from
# the build folder or installed. skinqt/languages.cpp chooses and loads one.
find_package(Qt6 6.4 REQUIRED COMPONENTS LinguistTools)

set(PELTWRIGHT_TS_FILES
  ${PROJECT_SOURCE_DIR}/translations/peltwright_de.ts
  ${PROJECT_SOURCE_DIR}/translations/peltwright_ru.ts
  CACHE INTERNAL "The translation files")

# Every file a text the user sees may come from; a new file in these folders is taken up
# at the next configure.
file(GLOB_RECURSE translated_sources CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/editor/*.cpp ${PROJECT_SOURCE_DIR}/editor/*.h ${PROJECT_SOURCE_DIR}/editor/*.ui
  ${PROJECT_SOURCE_DIR}/skinqt/*.cpp ${PROJECT_SOURCE_DIR}/skinqt/*.h
  ${PROJECT_SOURCE_DIR}/picture/*.cpp ${PROJECT_SOURCE_DIR}/picture/*.h
  ${PROJECT_SOURCE_DIR}/thumbnails/*.cpp ${PROJECT_SOURCE_DIR}/thumbnails/*.h
  ${PROJECT_SOURCE_DIR}/tools/*.cpp ${PROJECT_SOURCE_DIR}/tools/*.h)
list(PREPEND translated_sources ${PROJECT_SOURCE_DIR}/main.cpp)
set(translated_include_dirs
  ${PROJECT_SOURCE_DIR}/editor ${PROJECT_SOURCE_DIR}/skinqt ${PROJECT_SOURCE_DIR}/picture
  ${PROJECT_SOURCE_DIR}/thumbnails ${PROJECT_SOURCE_DIR}/tools
  ${PROJECT_SOURCE_DIR}/skin ${PROJECT_SOURCE_DIR}/fileio)

# No source locations in the .ts files: they then change only where a text changes, which
# keeps merges of branches that move code around free of conflicts in them.
set(PELTWRIGHT_LUPDATE_OPTIONS -locations none -no-obsolete CACHE INTERNAL "lupdate's options")

# The same sources and include folders for the translation tests, which run lupdate
# over a copy of the .ts files: one line each, as lupdate reads a list file.
list(TRANSFORM translated_include_dirs PREPEND "-I" OUTPUT_VARIABLE include_lines)
string(JOIN "\n" lupdate_list ${translated_sources} ${include_lines})
set(PELTWRIGHT_LUPDATE_LIST ${CMAKE_BINARY_DIR}/translations/lupdate-sources.lst CACHE INTERNAL "lupdate's list file")
file(GENERATE OUTPUT ${PELTWRIGHT_LUPDATE_LIST} CONTENT "${lupdate_list}\n")

qt_add_translations(peltwright_skinqt
  TS_FILES ${PELTWRIGHT_TS_FILES}
  SOURCES ${translated_sources}
  INCLUDE_DIRECTORIES ${translated_include_dirs}
  LUPDATE_OPTIONS ${PELTWRIGHT_LUPDATE_OPTIONS}
  # An entry not marked finished stays English rather than showing a draft.
  LRELEASE_OPTIONS -nounfinished -silent)
