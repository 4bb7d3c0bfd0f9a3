# One place that makes every target, so warnings, defines, precompiled headers and the
# layering rule apply the same way everywhere.

set(TIVOREL_PCH_CORE ${PROJECT_SOURCE_DIR}/cmake/pch/core.h)
set(TIVOREL_PCH_VIEWS ${PROJECT_SOURCE_DIR}/cmake/pch/views.h)

# Link targets a model-layer target must never reach: model code runs headless.
set(TIVOREL_FORBIDDEN_IN_MODEL
  Qt6::Widgets Qt6::WebEngineWidgets Qt6::PdfWidgets Qt6::OpenGLWidgets
  Qt::Widgets Qt::WebEngineWidgets Qt::PdfWidgets Qt::OpenGLWidgets)

function(tivorel_apply_defaults target layer)
  target_compile_definitions(${target} PRIVATE
    QT_USE_QSTRINGBUILDER
    QT_NO_JAVA_STYLE_ITERATORS
    QT_NO_CAST_TO_ASCII
    QT_NO_URL_CAST_FROM_STRING
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter
    # Designated initializers leave the other members at their defaults on purpose.
    -Wno-missing-field-initializers)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  if(layer STREQUAL "model")
    target_precompile_headers(${target} PRIVATE ${TIVOREL_PCH_CORE})
  else()
    target_precompile_headers(${target} PRIVATE ${TIVOREL_PCH_VIEWS})
  endif()
  if(TIVOREL_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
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
  tivorel_apply_defaults(${name} test)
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
