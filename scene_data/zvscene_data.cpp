// Scene data and texture encoding.
