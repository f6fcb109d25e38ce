with Stack;
package Store is
   package Int_Stack is new Stack (Integer);
end Store;
