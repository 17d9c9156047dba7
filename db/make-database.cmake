# cmake -DSQLITE3=... -DSCHEMA=... -DOUTPUT=... -P make-database.cmake
# Builds the database file from the schema into a temporary file first, so a
# failing schema never leaves a half-made database behind.
set(tmp "${OUTPUT}.tmp")
file(REMOVE "${tmp}")
execute_process(COMMAND "${SQLITE3}" -bail "${tmp}"
                INPUT_FILE "${SCHEMA}"
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  file(REMOVE "${tmp}")
  message(FATAL_ERROR "sqlite3 could not build ${OUTPUT} from ${SCHEMA}")
endif()
file(RENAME "${tmp}" "${OUTPUT}")
