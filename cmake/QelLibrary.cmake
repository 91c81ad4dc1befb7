# qel_add_library(<name> [DIRS <folders...>] [DEPS <targets...>])
# Builds the static library <name> from every .cpp/.h of the given folders
# (relative to the calling folder; the calling folder itself without DIRS),
# so a new unit joins its subsystem without touching this file.  Each folder
# is an include folder of the library, so includes stay bare unit names.
function(qel_add_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS" ${ARGN})
  if(NOT ARG_DIRS)
    set(ARG_DIRS .)
  endif()
  set(sources)
  set(folders)
  foreach(dir ${ARG_DIRS})
    get_filename_component(folder ${dir} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    file(GLOB found CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h)
    list(APPEND sources ${found})
    list(APPEND folders ${folder})
  endforeach()
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${folders})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  qel_qt_modules_of(modules ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES QEL_QT_MODULES "${modules}")
  qel_precompile(${name} ${modules})
  qel_unity(${name})
endfunction()

# qel_unity(<target>)
# With QEL_UNITY_BUILD, <target> is compiled in batches of QEL_UNITY_BATCH_SIZE
# units.  A unit whose source carries definitions of its own (see
# qel_path_definitions) stays apart by CMake's rule, as does one marked
# SKIP_UNITY_BUILD_INCLUSION.
function(qel_unity target)
  if(NOT QEL_UNITY_BUILD)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON
                        UNITY_BUILD_BATCH_SIZE ${QEL_UNITY_BATCH_SIZE})
  # gcc takes every unit of a batch for a header and so warns of each class
  # that uses a type of its unit's anonymous namespace, which in a unit of
  # its own is as it should be.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# qel_qt_modules_of(<out> <targets...>)
# The Qt modules (Core, Sql, Widgets, ...) that the given link targets bring,
# directly or through one of our libraries.
function(qel_qt_modules_of out)
  set(modules)
  foreach(dep ${ARGN})
    if(dep MATCHES "^Qt6::(.+)$")
      list(APPEND modules ${CMAKE_MATCH_1})
    elseif(TARGET ${dep})
      get_target_property(inherited ${dep} QEL_QT_MODULES)
      if(inherited)
        list(APPEND modules ${inherited})
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES modules)
  set(${out} ${modules} PARENT_SCOPE)
endfunction()

# qel_precompile(<target> [TEST] <qt modules...>)
# With QEL_PCH, <target> uses a precompiled header of the standard and Qt
# headers that nearly every unit includes.  There are four such headers, one
# per kind of target (Core, Sql, Widgets, tests with GoogleTest and without
# optimisation), each built once by a target of its own that has no
# definitions of ours: a target's definitions only add to it.
function(qel_precompile target)
  if(NOT QEL_PCH)
    return()
  endif()
  cmake_parse_arguments(ARG "TEST" "" "" ${ARGN})
  set(headers <algorithm> <functional> <map> <memory> <vector> <QString> <QStringList>
      <QList> <QHash> <QMap> <QVariant> <QDateTime> <QFile> <QDir> <QFileInfo>
      <QRegularExpression>)
  set(qt Qt6::Core Qt6::Gui)
  if(ARG_TEST)
    set(kind test)
    list(APPEND qt Qt6::Sql Qt6::Widgets GTest::gtest)
    list(APPEND headers <QSqlDatabase> <QSqlQuery> <QWidget> <QApplication> <gtest/gtest.h>)
  elseif(Widgets IN_LIST ARG_UNPARSED_ARGUMENTS)
    set(kind widgets)
    list(APPEND qt Qt6::Widgets)
    list(APPEND headers <QWidget> <QApplication> <QPainter> <QPushButton> <QLabel>
         <QComboBox> <QLineEdit> <QCheckBox> <QBoxLayout>)
  elseif(Sql IN_LIST ARG_UNPARSED_ARGUMENTS)
    set(kind sql)
    list(APPEND qt Qt6::Sql)
    list(APPEND headers <QSqlDatabase> <QSqlQuery> <QSqlRecord> <QSqlError>)
  else()
    set(kind core)
  endif()
  set(donor qel_pch_${kind})
  if(NOT TARGET ${donor})
    set(empty ${CMAKE_BINARY_DIR}/${donor}.cpp)
    if(NOT EXISTS ${empty})
      file(WRITE ${empty} "")
    endif()
    add_library(${donor} STATIC ${empty})
    set_target_properties(${donor} PROPERTIES AUTOMOC OFF)
    target_link_libraries(${donor} PRIVATE ${qt})
    if(ARG_TEST)
      target_compile_options(${donor} PRIVATE -O0)
    endif()
    target_precompile_headers(${donor} PRIVATE ${headers})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${donor})
endfunction()

# qel_test_code(<target>)
# Test programs and their support code: compiled without optimisation (their
# time goes into the libraries they drive, which keep theirs) and with the
# precompiled headers of a test.
function(qel_test_code target)
  target_compile_options(${target} PRIVATE -O0)
  qel_precompile(${target} TEST Core Gui Sql Widgets)
  qel_unity(${target})
endfunction()

# qel_add_test_folder(<name> DIRS <folders...> [DEPS <targets...>])
# One GoogleTest executable test_<name> from the .cpp/.h of the given folders
# below tests/ and the shared test main; every test case becomes its own CTest
# entry so ctest -j spreads them.  The main registers the interpreter modules
# of every layer the executable links.
function(qel_add_test_folder name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS" ${ARGN})
  if(NOT ARG_DIRS)
    set(ARG_DIRS ${name})
  endif()
  set(sources)
  set(folders)
  foreach(dir ${ARG_DIRS})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp
         ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h)
    list(APPEND sources ${found})
    list(APPEND folders ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(test_${name} ${sources} ${QEL_TEST_MAIN})
  target_include_directories(test_${name} PRIVATE ${folders})
  target_link_libraries(test_${name} PRIVATE qel_test_support ${ARG_DEPS})
  qel_test_code(test_${name})
  gtest_discover_tests(test_${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
               TIMEOUT 300)
endfunction()

# qel_layer_modules(<library> <define>)
# Marks <library> as a layer that registers interpreter modules: every target
# that links it sees <define>, so a shared main can call the layer's
# registration function exactly when the layer is linked.
function(qel_layer_modules library define)
  target_compile_definitions(${library} INTERFACE ${define})
endfunction()

# qel_path_definitions(<target> <NAME>=<value>...)
# Definitions that hold folders of this checkout or its build (where qslrun
# lies, the source tree, a peer script) are given only to the units that use
# them.  On the whole target they would put the checkout's folder into every
# unit's command line, and the compiler cache could not share a single unit
# of that program between two checkouts.  A unit uses a definition when its
# text names it; a header of the target that names it gives it to the whole
# target.  Call it after every source of the target is known.
function(qel_path_definitions target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  foreach(definition ${ARGN})
    string(REGEX MATCH "^[A-Za-z_][A-Za-z0-9_]*" name "${definition}")
    set(users)
    set(whole_target OFF)
    foreach(source ${sources})
      if(source MATCHES "^\\$<")
        continue()
      endif()
      get_filename_component(path ${source} ABSOLUTE BASE_DIR ${source_dir})
      if(NOT EXISTS ${path})
        continue()
      endif()
      file(STRINGS ${path} hits REGEX "${name}")
      if(NOT hits)
        continue()
      endif()
      if(path MATCHES "\\.h$")
        set(whole_target ON)
      else()
        list(APPEND users ${path})
      endif()
    endforeach()
    if(whole_target)
      target_compile_definitions(${target} PRIVATE "${definition}")
    elseif(users)
      set_property(SOURCE ${users} TARGET_DIRECTORY ${target} APPEND
                   PROPERTY COMPILE_DEFINITIONS "${definition}")
    endif()
  endforeach()
endfunction()
