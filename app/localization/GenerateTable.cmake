# Turns texts.tsv into the C++ text table. Run by the build:
#   cmake -DTEXTS=<texts.tsv> -DOUTPUT=<LocalizationTable.cpp> -P GenerateTable.cmake
#
# texts.tsv: UTF-8, one pair per line after a header line, four tab-separated columns:
#   key       the Chinese text exactly as the code passes it to L
#   english   its English twin
#   context   empty, or the context word: the table key becomes "key|context" (for LContext)
#   origin    where the English comes from: given, written, app or host
# Inside a field, \t is a tab, \n a line break and \\ a backslash; no other escape is allowed.
# Those three escapes mean the same in a C++ literal, so a field goes into u"..." as it stands
# once its double quotes are escaped.

cmake_minimum_required(VERSION 3.21)

if(NOT TEXTS OR NOT OUTPUT)
  message(FATAL_ERROR "GenerateTable.cmake: pass -DTEXTS=<texts.tsv> -DOUTPUT=<file.cpp>")
endif()

file(READ "${TEXTS}" content)
string(REPLACE "\r" "" content "${content}")

# CMake lists split on ';' and keep '[...]' together, and the texts hold both; stand-ins keep
# every line whole until it is written out.
string(ASCII 1 semicolon)
string(ASCII 2 openBracket)
string(ASCII 3 closeBracket)
string(REPLACE ";" "${semicolon}" content "${content}")
string(REPLACE "[" "${openBracket}" content "${content}")
string(REPLACE "]" "${closeBracket}" content "${content}")
string(REPLACE "\n" ";" lines "${content}")

set(allowedOrigins given written app host)
set(rows "")
set(count 0)
set(lineNumber 0)
foreach(line IN LISTS lines)
  math(EXPR lineNumber "${lineNumber} + 1")
  if(lineNumber EQUAL 1 OR line STREQUAL "")
    continue()
  endif()
  string(REPLACE "\t" ";" fields "${line}")
  list(LENGTH fields fieldCount)
  if(NOT fieldCount EQUAL 4)
    message(FATAL_ERROR "${TEXTS}:${lineNumber}: expected 4 tab-separated columns, found ${fieldCount}")
  endif()
  list(GET fields 0 key)
  list(GET fields 1 english)
  list(GET fields 2 context)
  list(GET fields 3 origin)
  if(key STREQUAL "" OR english STREQUAL "")
    message(FATAL_ERROR "${TEXTS}:${lineNumber}: the key and its English must not be empty")
  endif()
  if(NOT origin IN_LIST allowedOrigins)
    message(FATAL_ERROR "${TEXTS}:${lineNumber}: unknown origin \"${origin}\" (one of: ${allowedOrigins})")
  endif()
  if(NOT context STREQUAL "")
    string(APPEND key "|${context}")
  endif()
  foreach(field IN ITEMS key english)
    string(REPLACE "\\\\" "" unescaped "${${field}}")
    if(unescaped MATCHES "\\\\([^tn]|$)")
      message(FATAL_ERROR "${TEXTS}:${lineNumber}: only \\t, \\n and \\\\ may follow a backslash")
    endif()
    string(REPLACE "\"" "\\\"" ${field} "${${field}}")
  endforeach()
  string(APPEND rows "    {u\"${key}\", u\"${english}\"},\n")
  math(EXPR count "${count} + 1")
endforeach()

string(REPLACE "${semicolon}" ";" rows "${rows}")
string(REPLACE "${openBracket}" "[" rows "${rows}")
string(REPLACE "${closeBracket}" "]" rows "${rows}")

set(text "// Made by the build from app/localization/texts.tsv; edit that file, not this one.
// The built-in Chinese-English text pairs, in table order (${count} pairs).
// clang-format off
#include \"app/Localization.h\"

namespace tivorel {

namespace {

constexpr EnglishPair kEnglishTable[] = {
${rows}};

}  // namespace

std::span<const EnglishPair> englishTable()
{
    return kEnglishTable;
}

}  // namespace tivorel
")

# Rewriting an unchanged table would only make the build compile it again.
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" previous)
  if(previous STREQUAL text)
    return()
  endif()
endif()
file(WRITE "${OUTPUT}" "${text}")
