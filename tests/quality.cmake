# The generated buildings of levels 0-100 at the three difficulties stay the
# ones recorded before the generator was made faster.
add_test(NAME nabber_building_digest
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/runs/building-digest.sh $<TARGET_FILE:nabber>
                 ${CMAKE_CURRENT_BINARY_DIR}/building-digest)
# A short soak: random seeded input through the real scenes, every invariant
# checked after every frame (the README gives the long form).
add_test(NAME nabber_soak_short
         COMMAND sh -c "rm -rf \"$1\" && exec \"$0\" --headless --soak 20 --seed 7 --data-dir \"$1\""
                 $<TARGET_FILE:nabber> ${CMAKE_CURRENT_BINARY_DIR}/soak-data)
set_tests_properties(nabber_soak_short PROPERTIES
  PASS_REGULAR_EXPRESSION "soak passed: "
  ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy" TIMEOUT 300)
# The soak notices a save file spoiled behind the game's back and names it.
add_test(NAME nabber_soak_catches
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/runs/soak-catches.sh $<TARGET_FILE:nabber>
                 ${CMAKE_CURRENT_BINARY_DIR}/soak-catches-data)
set_tests_properties(nabber_soak_catches PROPERTIES
  ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy" TIMEOUT 120)
# The same seed replays the same soak.
add_test(NAME nabber_soak_replays
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/runs/soak-replays.sh $<TARGET_FILE:nabber>
                 ${CMAKE_CURRENT_BINARY_DIR}/soak-replays)
set_tests_properties(nabber_soak_replays PROPERTIES
  ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy" TIMEOUT 300)
