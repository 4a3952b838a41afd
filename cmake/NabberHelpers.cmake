# The engine and the game are shared libraries, so components that register
# themselves from static initialisers are always loaded; --no-as-needed keeps
# the linker from dropping a library whose symbols are only reached that way.
# The browser build's static libraries are linked whole for the same reason.
function(nabber_link_game target)
  if(EMSCRIPTEN)
    target_link_options(${target} PRIVATE "LINKER:--whole-archive" "$<TARGET_FILE:nabber_game>"
      "$<TARGET_FILE:nabber_engine>" "LINKER:--no-whole-archive")
    target_link_libraries(${target} PRIVATE nabber_game nabber_engine)
  else()
    target_link_options(${target} PRIVATE "LINKER:--no-as-needed")
    target_link_libraries(${target} PRIVATE nabber_game nabber_engine)
  endif()
endfunction()
