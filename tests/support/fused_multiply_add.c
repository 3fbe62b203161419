/* A product and a product added to a sum, compiled with contraction on: the
   multiply-add that the check of the machine code must find. */
float product(float a, float b) { return a * b; }
float product_plus(float a, float b, float c) { return a * b + c; }
