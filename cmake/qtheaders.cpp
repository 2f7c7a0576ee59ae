// Compiles the precompiled Qt headers that the widget targets share.
