# One place that makes every target, so warnings, defines, precompiled headers and the
# layering rule apply the same way everywhere.

set(TIVOREL_PCH_CORE ${PROJECT_SOURCE_DIR}/cmake/pch/core.h)
set(TIVOREL_PCH_VIEWS ${PROJECT_SOURCE_DIR}/cmake/pch/views.h)

# The defines and warnings every target compiles with, the precompiled-header owners included
# (a reused precompiled header is only valid for the flags it was built with).
function(_tivorel_compile_flags target)
  target_compile_definitions(${target} PRIVATE
    QT_USE_QSTRINGBUILDER
    QT_NO_JAVA_STYLE_ITERATORS
    QT_NO_CAST_TO_ASCII
    QT_NO_URL_CAST_FROM_STRING
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter
    # Designated initializers leave the other members at their defaults on purpose.
    -Wno-missing-field-initializers
    # Fewer garbage collections inside the compiler: about a tenth off every compile, for a
    # few hundred megabytes more per compiler process.
    --param=ggc-min-expand=100 --param=ggc-min-heapsize=524288)
  if(TIVOREL_UNITY_BUILD)
    # A unity source includes the others, so GCC takes each for a header and warns that test
    # fixtures in an anonymous namespace are used from one.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# Tests compile without optimisation: they are most of the code compiled, their speed is that
# of the libraries they call, and -O0 halves their compile time.
set(TIVOREL_TEST_COMPILE_OPTIONS -O0)

# One precompiled header of each kind for the whole build, compiled once by a small target of
# its own and reused by every other target: a header per target cost a compile each, and every
# translation unit loaded one of two dozen large files.
function(_tivorel_add_pch_owner name header)
  cmake_parse_arguments(ARG "" "" "LINKS;OPTIONS" ${ARGN})
  add_library(${name} OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch/anchor.cpp)
  set_target_properties(${name} PROPERTIES AUTOMOC OFF UNITY_BUILD OFF)
  target_link_libraries(${name} PRIVATE ${ARG_LINKS})
  _tivorel_compile_flags(${name})
  target_compile_options(${name} PRIVATE ${ARG_OPTIONS})
  target_precompile_headers(${name} PRIVATE ${header})
endfunction()
# A unity source already parses its headers once for many files; loading a precompiled header
# of a hundred megabytes and more into each cost more than it saved, so unity builds use none.
if(TIVOREL_UNITY_BUILD OR CMAKE_DISABLE_PRECOMPILE_HEADERS)
  set(TIVOREL_USE_PCH OFF)
else()
  set(TIVOREL_USE_PCH ON)
endif()
if(TIVOREL_USE_PCH)
  _tivorel_add_pch_owner(tivorel_pch_core ${TIVOREL_PCH_CORE} LINKS Qt6::Core)
  _tivorel_add_pch_owner(tivorel_pch_views ${TIVOREL_PCH_VIEWS} LINKS Qt6::Core Qt6::Gui Qt6::Widgets)
  _tivorel_add_pch_owner(tivorel_pch_tests ${TIVOREL_PCH_VIEWS} LINKS Qt6::Core Qt6::Gui Qt6::Widgets
    OPTIONS ${TIVOREL_TEST_COMPILE_OPTIONS})
endif()

# Link targets a model-layer target must never reach: model code runs headless.
set(TIVOREL_FORBIDDEN_IN_MODEL
  Qt6::Widgets Qt6::WebEngineWidgets Qt6::PdfWidgets Qt6::OpenGLWidgets
  Qt::Widgets Qt::WebEngineWidgets Qt::PdfWidgets Qt::OpenGLWidgets)

function(tivorel_apply_defaults target layer)
  _tivorel_compile_flags(${target})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  if(TIVOREL_USE_PCH)
    if(layer STREQUAL "model")
      target_precompile_headers(${target} REUSE_FROM tivorel_pch_core)
    elseif(layer STREQUAL "test")
      target_precompile_headers(${target} REUSE_FROM tivorel_pch_tests)
    else()
      target_precompile_headers(${target} REUSE_FROM tivorel_pch_views)
    endif()
  endif()
  if(TIVOREL_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TIVOREL_UNITY_BATCH})
  endif()
  set_property(TARGET ${target} PROPERTY TIVOREL_LAYER ${layer})
  set_property(GLOBAL APPEND PROPERTY TIVOREL_TARGETS ${target})
endfunction()

# tivorel_add_library(name LAYER model|views SOURCES ... LINKS ...)
function(tivorel_add_library name)
  cmake_parse_arguments(ARG "" "LAYER" "SOURCES;LINKS" ${ARGN})
  if(NOT ARG_LAYER)
    message(FATAL_ERROR "tivorel_add_library(${name}): LAYER model|views is required")
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC ${ARG_LINKS})
  tivorel_apply_defaults(${name} ${ARG_LAYER})
endfunction()

# tivorel_add_executable(name SOURCES ... LINKS ...)
function(tivorel_add_executable name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS})
  tivorel_apply_defaults(${name} app)
  # The modules bind to the executable's own copy of our classes (one metaobject, one
  # singleton each), so the executable exports its symbols.
  set_target_properties(${name} PROPERTIES ENABLE_EXPORTS ON)
  add_dependencies(${name} ${TIVOREL_MODULES})
endfunction()

# The plugin modules the app opens on first use (see platform/modules/): named here so every
# executable that may open one gets them built first.
set(TIVOREL_MODULES tivorel_webengine tivorel_pdf)
set(TIVOREL_MODULE_DIR ${PROJECT_BINARY_DIR}/modules)

# tivorel_add_module(name SOURCES ... LINKS ...)
# A module links the static libraries it needs, so it has no undefined symbols of ours; once
# opened in an executable that exports its symbols, its references to what the executable also
# holds bind to the executable's copy (default visibility, no -Bsymbolic).
function(tivorel_add_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS})
  target_link_options(${name} PRIVATE -Wl,--no-undefined)
  set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${TIVOREL_MODULE_DIR})
  tivorel_apply_defaults(${name} views)
  install(TARGETS ${name} LIBRARY DESTINATION lib/tivorel)
endfunction()

# tivorel_add_test(name SOURCES ... LINKS ... [LAYER model|views])
# One GoogleTest executable per source folder; each test runs in its own process against
# a fresh temporary storage folder (see tests/support/TestMain.cpp).
function(tivorel_add_test name)
  cmake_parse_arguments(ARG "" "LAYER" "SOURCES;LINKS" ${ARGN})
  if(NOT ARG_LAYER)
    set(ARG_LAYER views)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE tivorel_test_support ${ARG_LINKS})
  target_compile_options(${name} PRIVATE ${TIVOREL_TEST_COMPILE_OPTIONS})
  tivorel_apply_defaults(${name} test)
  # As the app: the modules a test opens bind to the test program's own classes.
  set_target_properties(${name} PROPERTIES ENABLE_EXPORTS ON)
  add_dependencies(${name} ${TIVOREL_MODULES})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES
      TIMEOUT 120
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTWEBENGINE_DISABLE_SANDBOX=1;QTWEBENGINE_CHROMIUM_FLAGS=--no-sandbox --disable-gpu;QT_LOGGING_RULES=qt.webenginecontext.debug=false")
endfunction()

function(_tivorel_collect_links target out_var)
  set(seen ${${out_var}})
  foreach(prop LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
    get_target_property(type ${target} TYPE)
    if(prop STREQUAL "LINK_LIBRARIES" AND type STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    get_target_property(links ${target} ${prop})
    if(NOT links)
      continue()
    endif()
    foreach(link IN LISTS links)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      if(link MATCHES "^\\$<" OR link IN_LIST seen)
        continue()
      endif()
      list(APPEND seen ${link})
      if(TARGET ${link})
        _tivorel_collect_links(${link} seen)
      endif()
    endforeach()
  endforeach()
  set(${out_var} ${seen} PARENT_SCOPE)
endfunction()

# The layering rule, checked by the build itself: a model target that reaches QtWidgets,
# or any view target, fails configuration.
function(tivorel_check_layers)
  get_property(targets GLOBAL PROPERTY TIVOREL_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(layer ${target} TIVOREL_LAYER)
    if(NOT layer STREQUAL "model")
      continue()
    endif()
    set(reached "")
    _tivorel_collect_links(${target} reached)
    foreach(link IN LISTS reached)
      set(bad FALSE)
      if(link IN_LIST TIVOREL_FORBIDDEN_IN_MODEL)
        set(bad TRUE)
      elseif(TARGET ${link})
        get_target_property(link_layer ${link} TIVOREL_LAYER)
        if(link_layer AND NOT link_layer STREQUAL "model")
          set(bad TRUE)
        endif()
      endif()
      if(bad)
        message(FATAL_ERROR "Layering: model target ${target} reaches ${link}; model code must stay headless")
      endif()
    endforeach()
  endforeach()
endfunction()
