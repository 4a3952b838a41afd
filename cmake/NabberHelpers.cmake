# The engine and the game are shared libraries, so components that register
# themselves from static initialisers are always loaded; --no-as-needed keeps
# the linker from dropping a library whose symbols are only reached that way.
function(nabber_link_game target)
  target_link_options(${target} PRIVATE "LINKER:--no-as-needed")
  target_link_libraries(${target} PRIVATE nabber_game nabber_engine)
endfunction()
