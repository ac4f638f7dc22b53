# Renders the program's drawings (SVG) to PNG, packs the "handdrawn" theme
# and writes the C++ source that carries the built-in images.
#
#   cmake -DRSVG=<rsvg-convert> -DSRC=<gfx folder> -DWORK=<scratch folder>
#         -DTHEME_ZIP=<.../gfx/handdrawn.zip> -DEMBED_CPP=<.../builtin_image_data.cpp>
#         -P render.cmake
#
# The built-in look and the hand-drawn theme share the shapes of each
# drawing; the theme swaps the drawing's style block for pencil colours and
# runs the shapes through a small displacement filter, so lines wobble as if
# drawn by hand.

cmake_minimum_required(VERSION 3.22)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/builtin" "${WORK}/handdrawn" "${WORK}/svg")

function(render svg width height png)
  execute_process(COMMAND "${RSVG}" -w ${width} -h ${height} -o "${png}" "${svg}"
                  RESULT_VARIABLE failed ERROR_VARIABLE message)
  if(failed)
    message(FATAL_ERROR "rsvg-convert failed on ${svg}: ${message}")
  endif()
endfunction()

# A drawing holds the empty style block "/*LOOK*//*END*/", filled in here:
# the flat built-in look, or the hand-drawn one, whose <g class="art">
# also receives the wobble filter.
file(READ "${SRC}/look.css" flat_look)
file(READ "${SRC}/handdrawn/look.css" hand_look)
file(READ "${SRC}/handdrawn/rough.svg" hand_filter)
function(styled svg out look)
  file(READ "${svg}" text)
  string(REPLACE "/*LOOK*//*END*/" "${look}" text "${text}")
  file(WRITE "${out}" "${text}")
endfunction()
function(built_in svg out)
  styled("${svg}" "${out}" "${flat_look}")
endfunction()
function(hand_drawn svg out)
  styled("${svg}" "${out}" "${hand_look}")
  file(READ "${out}" text)
  string(REPLACE "<g class=\"art\">" "${hand_filter}<g class=\"art\" filter=\"url(#rough)\">"
                 text "${text}")
  file(WRITE "${out}" "${text}")
endfunction()

set(embedded "")
macro(embed name png)
  list(APPEND embedded "${name}=${png}")
endmacro()

# Built-in images: 16-pixel icons, the large buttons, the banner.
file(GLOB icons "${SRC}/icons/*.svg")
set(theme_icons "")
foreach(svg IN LISTS icons)
  get_filename_component(key "${svg}" NAME_WE)
  built_in("${svg}" "${WORK}/svg/builtin_${key}.svg")
  render("${WORK}/svg/builtin_${key}.svg" 16 16 "${WORK}/builtin/icon_${key}.png")
  embed("icon/${key}" "${WORK}/builtin/icon_${key}.png")
  string(TOLOWER "${key}" lower)
  hand_drawn("${svg}" "${WORK}/svg/${lower}.svg")
  foreach(size 16 24 32 48 64)
    render("${WORK}/svg/${lower}.svg" ${size} ${size} "${WORK}/handdrawn/${lower}_${size}.png")
  endforeach()
  string(APPEND theme_icons "${key} = ${lower}\r\n")
endforeach()

built_in("${SRC}/buttons/Convert.svg" "${WORK}/svg/builtin_convert_button.svg")
render("${WORK}/svg/builtin_convert_button.svg" 64 64 "${WORK}/builtin/button_Convert.png")
render("${WORK}/svg/builtin_InFiles.svg" 48 48 "${WORK}/builtin/button_InFiles.png")
render("${WORK}/svg/builtin_InFolder.svg" 48 48 "${WORK}/builtin/button_InFolder.png")
built_in("${SRC}/banner.svg" "${WORK}/svg/builtin_banner.svg")
render("${WORK}/svg/builtin_banner.svg" 360 40 "${WORK}/builtin/banner.png")
foreach(key Convert InFiles InFolder)
  embed("button/${key}" "${WORK}/builtin/button_${key}.png")
endforeach()
embed("banner" "${WORK}/builtin/banner.png")

hand_drawn("${SRC}/buttons/Convert.svg" "${WORK}/svg/convert_button.svg")
render("${WORK}/svg/convert_button.svg" 64 64 "${WORK}/handdrawn/convert_64.png")
render("${WORK}/svg/infiles.svg" 48 48 "${WORK}/handdrawn/infiles_48.png")
render("${WORK}/svg/infolder.svg" 48 48 "${WORK}/handdrawn/infolder_48.png")

# theme.cfg is 8-bit text with CR LF line ends.
file(WRITE "${WORK}/handdrawn/theme.cfg"
     "[Theme]\r\nName = Hand-drawn\r\n\r\n"
     "[Buttons]\r\nConvert = convert_64.png\r\nInFiles = infiles_48.png\r\n"
     "InFolder = infolder_48.png\r\n\r\n[Icons]\r\n${theme_icons}")

get_filename_component(zip_dir "${THEME_ZIP}" DIRECTORY)
file(MAKE_DIRECTORY "${zip_dir}")
file(GLOB theme_files RELATIVE "${WORK}/handdrawn" "${WORK}/handdrawn/*")
list(SORT theme_files)
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar cf "${THEME_ZIP}.part" --format=zip ${theme_files}
                WORKING_DIRECTORY "${WORK}/handdrawn" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot pack ${THEME_ZIP}")
endif()
file(RENAME "${THEME_ZIP}.part" "${THEME_ZIP}")

# The C++ source with every built-in PNG as a byte array.
set(arrays "")
set(rows "")
set(index 0)
foreach(item IN LISTS embedded)
  string(REGEX REPLACE "=.*" "" name "${item}")
  string(REGEX REPLACE "^[^=]*=" "" png "${item}")
  file(READ "${png}" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n"
                       bytes "${bytes}")
  string(APPEND arrays "const unsigned char kImage${index}[] = {\n${bytes}};\n")
  string(APPEND rows "    {\"${name}\", kImage${index}, sizeof kImage${index}},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE "${EMBED_CPP}.part"
     "// Written by gfx/render.cmake from the drawings in gfx/; do not edit.\n"
     "#include <cstddef>\n#include <string>\n#include <string_view>\n\n"
     "#include \"gui/themes/builtin_images.h\"\n\n"
     "namespace pictavo::gui {\nnamespace {\n\n${arrays}\n"
     "struct File {\n  const char* name;\n  const unsigned char* bytes;\n  size_t size;\n};\n\n"
     "const File kFiles[] = {\n${rows}};\n\n}  // namespace\n\n"
     "std::string_view BuiltInImageFile(const std::string& name) {\n"
     "  for (const File& file : kFiles) {\n"
     "    if (name == file.name) return {reinterpret_cast<const char*>(file.bytes), file.size};\n"
     "  }\n  return {};\n}\n\n}  // namespace pictavo::gui\n")
file(RENAME "${EMBED_CPP}.part" "${EMBED_CPP}")
