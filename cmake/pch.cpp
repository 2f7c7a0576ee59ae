// Compiles the shared precompiled Qt headers.
