# The generated buildings of levels 0-100 at the three difficulties stay the
# ones recorded before the generator was made faster.
add_test(NAME nabber_building_digest
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/runs/building-digest.sh $<TARGET_FILE:nabber>
                 ${CMAKE_CURRENT_BINARY_DIR}/building-digest)
