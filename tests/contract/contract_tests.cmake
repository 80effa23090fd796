# The platform contract tests against the Win32 backend: qvbox_contract.exe of the Windows build,
# run under Wine in the end-to-end tests' prefix and display (their ctest fixture, one at a time).
add_test(NAME contract/win32
    COMMAND bash ${QV_E2E_RUN} ${QV_E2E_STATE} ${QV_WIN_BUILD_DIR}/qvbox_contract.exe)
set_tests_properties(contract/win32 PROPERTIES
    FIXTURES_REQUIRED qv_e2e RESOURCE_LOCK ${QV_E2E_LOCK} TIMEOUT 120 LABELS e2e
    ENVIRONMENT "LANG=en_US.UTF-8;LC_ALL=en_US.UTF-8")  # code page 1252, as the in-memory backend's
