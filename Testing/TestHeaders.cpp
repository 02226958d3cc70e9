// The translation unit that carries the test programs' precompiled header
// (see kiv_add_test_headers in cmake/KivModule.cmake); it holds no code.
