# saboq_add_test(NAME SOURCES ... [LIBS ...] [LABELS ...] [TIMEOUT s] [ENV ...])
# One Qt Test executable registered with the environment every test of the courseware runs in:
# offscreen platform, SDL's dummy audio driver, and the web engine's sandbox off under root.
function(saboq_add_test name)
    cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
    # A test that cannot run under the sanitizers is not built for them either.
    if(SABOQ_SANITIZE AND "no-sanitizer" IN_LIST T_LABELS)
        return()
    endif()
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
    add_test(NAME ${name} COMMAND ${name})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 120)
    endif()
    set(env QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy QT_LOGGING_RULES=qt.qpa.*=false
            SABOQ_TEST_FIXTURES=${PROJECT_SOURCE_DIR}/tests/fixtures)
    set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "${T_LABELS}"
                         ENVIRONMENT "${env};${T_ENV}")
endfunction()
