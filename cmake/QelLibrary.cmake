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
