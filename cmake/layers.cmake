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
  # The layer's own public headers alone, for the layers that may see them
  # and nothing beneath them (gaibu_add_inner_layer).
  set_target_properties(${name} PROPERTIES EXPORT_NAME ${export} OUTPUT_NAME ${name}
                        GAIBU_OWN_INCLUDE_DIR ${CMAKE_CURRENT_SOURCE_DIR}/include)
  add_library(GaibuExchange::${export} ALIAS ${name})
  add_library(${name}_internals INTERFACE)
  target_include_directories(${name}_internals INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name}_internals INTERFACE ${name})
endfunction()

# A layer of the tool's own, below what reads and writes the exchange file: a
# static library, not installed, whose headers lie beside its sources. Its
# sources are compiled with the public headers of the layers it names and
# none other (not even those the named layers build on), so that an include
# of the exchange library or the platform from it does not build; whoever
# links it links those layers through it.
#   gaibu_add_inner_layer(NAME BELOW layer... SOURCES source...)
function(gaibu_add_inner_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 layer "" "" "BELOW;SOURCES")
  add_library(${name} STATIC ${layer_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(below IN LISTS layer_BELOW)
    # Not the layer's interface: that would bring the layers beneath it too.
    get_target_property(headers ${below} GAIBU_OWN_INCLUDE_DIR)
    target_include_directories(${name} PRIVATE ${headers})
    target_link_libraries(${name} INTERFACE ${below})
  endforeach()
endfunction()
