// Shared helpers of the test suites live in TestSupport.h/.cpp.
