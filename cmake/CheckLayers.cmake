# Fails when a source or header of a layer, or a test of it, includes a
# header of a higher layer, or includes by a relative path that climbs out of
# its folder.
#   cmake -DROOT=<source root> "-DLAYERS=<lowest>;...;<highest>" -P CheckLayers.cmake
cmake_minimum_required(VERSION 3.25)
set(faults "")
set(allowed "")
foreach(layer IN LISTS LAYERS)
  list(APPEND allowed ${layer})
  file(GLOB_RECURSE files ${ROOT}/${layer}/*.cpp ${ROOT}/${layer}/*.h
    ${ROOT}/tests/${layer}/*.cpp ${ROOT}/tests/${layer}/*.h)
  foreach(file IN LISTS files)
    file(RELATIVE_PATH name ${ROOT} ${file})
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[^\"<]*[\"<]([^\">]*).*$" "\\1" header "${line}")
      string(REGEX REPLACE "/.*$" "" top "${header}")
      if(header MATCHES "(^|/)\\.\\./")
        string(APPEND faults "  ${name} includes ${header}: include by the layer's path instead\n")
      elseif(top IN_LIST LAYERS AND NOT top IN_LIST allowed)
        string(REPLACE ";" ", " below "${allowed}")
        string(APPEND faults "  ${name} includes ${header}: ${layer} may include only ${below}\n")
      endif()
    endforeach()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "Includes that point to a higher layer:\n${faults}")
endif()
