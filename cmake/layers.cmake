# A layer of the exchange library: a static library whose public headers lie
# under include/ beside the call, installed and exported as
# GaibuExchange::EXPORT (the name it is linked by inside the build too), and
# an INTERFACE target NAME_internals that also sees the headers beside the
# sources, for the layer's own tests, benchmarks and fuzz targets; nothing
# else looks there.
#   gaibu_add_layer(NAME EXPORT SOURCES...)
function(gaibu_add_layer name export)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC
    $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/include>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  set_target_properties(${name} PROPERTIES EXPORT_NAME ${export} OUTPUT_NAME ${name})
  add_library(GaibuExchange::${export} ALIAS ${name})
  add_library(${name}_internals INTERFACE)
  target_include_directories(${name}_internals INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name}_internals INTERFACE ${name})
endfunction()
